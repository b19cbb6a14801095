// The batch command's option reader: the arguments (NUL-separated) after a subcommand the first byte
// chooses, read against the action's table as the command reads them, then every option asked for as the
// actions ask (value, mark, number, path, the declaration's key). Nothing is run. Every outcome is the
// arguments fitting, or a refusal with status 1 or 2 and its message.
#include "ApoyoFuzz.h"
#include "cli/Cli.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ApoyoFuzz::inicio();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t largo) {
    if (largo == 0) return 0;
    const QList<Cli::Subcommand>& comandos = Cli::subcommands();
    if (comandos.isEmpty()) __builtin_trap();
    const Cli::Subcommand& comando = comandos.at(datos[0] % comandos.size());
    QStringList args;
    for (const QByteArray& a : QByteArray(reinterpret_cast<const char*>(datos) + 1, static_cast<qsizetype>(largo) - 1)
                                   .split('\0'))
        args.append(QString::fromUtf8(a));
    // The action as the command picks it: the first word, unless the subcommand has a single unnamed one.
    const Cli::Accion* accion = nullptr;
    QStringList resto = args;
    if (comando.acciones.size() == 1 && comando.acciones.first().nombre.isEmpty()) {
        accion = &comando.acciones.first();
    } else if (!args.isEmpty()) {
        for (const Cli::Accion& a : comando.acciones)
            if (a.nombre == args.first()) accion = &a;
        resto = args.mid(1);
    }
    if (!accion) return 0;
    const Cli::Options o(resto, accion->opciones, comando.name, accion->archivos);
    if (!o.error().isEmpty()) return 0;
    for (const Cli::Opcion& opcion : accion->opciones) {
        try {
            (void)o.has(opcion);
            (void)o.value(opcion);
            if (opcion.toma == Cli::Toma::Marca) (void)o.mark(opcion);
            (void)o.optionalNumber(opcion);
            (void)o.path(opcion);
        } catch (const Cli::Corte& c) {
            if (c.estado != Cli::kRechazo && c.estado != Cli::kOpcionesIncorrectas) __builtin_trap();
        }
    }
    // The declaration's key, for the actions whose table names it (reading an undeclared option is a fault
    // of the program, not of the user, and stops it).
    QStringList nombres;
    for (const Cli::Opcion& opcion : accion->opciones)
        nombres << opcion.nombreCompleto();
    bool conClave = true;
    for (const char* n : {"servicio", "presentacion", "anio", "periodo", "tipo", "rectif"})
        conClave = conClave && nombres.contains(QString::fromLatin1(n));
    if (!conClave) return 0;
    try {
        (void)o.declaration();
    } catch (const Cli::Corte& c) {
        if (c.estado != Cli::kRechazo && c.estado != Cli::kOpcionesIncorrectas) __builtin_trap();
    }
    return 0;
}
