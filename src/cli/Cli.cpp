/*
 * Runs the batch subcommands. A static registry collects Subcommand entries. ejecuto picks the
 * action, reading its name from the first argument when the actions are named, parses the rest
 * into Options against that action's table, and runs it. A Corte thrown through corto becomes the
 * exit status, and a DbError becomes an error message and kRechazo. Options parses everything once
 * in its constructor and stops at the first error. Values go to m_values, options given without a
 * value to m_sinValor, and plain words to m_posicionales. The readers check each option asked for
 * against the table and end the subcommand through corto on a missing or bad value.
 */
#include "cli/Cli.h"

#include "data/DbError.h"
#include "data/MessageService.h"

#include <QDir>

#include <cstdio>

namespace Cli {

namespace {
// As a function-local static, the list is built on first use, so registerSubcommand works from
// other files' static initialisers whatever their order.
QList<Subcommand>& registry() {
    static QList<Subcommand> list;
    return list;
}

// Compares full names, prefix included, so "sum-calle" and "fac-calle" are different options.
const Opcion* busco(const Tabla& tabla, const QString& nombre) {
    for (const Opcion& o : tabla)
        if (o.nombreCompleto() == nombre) return &o;
    return nullptr;
}

// The values a mark takes besides none: off or on.
std::optional<bool> valorMarca(const QString& valor) {
    // Trimmed and lowercased, so "SÍ" and " No " are accepted. Any other word, such as "yes",
    // gives nullopt.
    const QString v = valor.trimmed().toLower();
    if (v == QLatin1String("no") || v == QLatin1String("0")) return false;
    if (v == QLatin1String("si") || v == QStringLiteral("sí") || v == QLatin1String("1")) return true;
    return std::nullopt;
}
} // namespace

void corto(int estado, const QString& mensaje) {
    if (!mensaje.isEmpty()) err(mensaje);
    // ejecuto catches this and returns the status; a Corte thrown outside ejecuto is not caught
    // here.
    throw Corte{estado};
}

QString Opcion::nombreCompleto() const {
    return QString::fromUtf8(prefijo) + QString::fromUtf8(nombre);
}

Tabla opcionesDeclaracion() {
    return {kServicio, kPresentacion, kAnio, kPeriodo, kTipo, kRectif};
}

QString lineaDeclaracion() {
    QStringList partes;
    for (const Opcion& o : opcionesDeclaracion()) {
        const QString p = QStringLiteral("--%1 %2").arg(o.nombreCompleto(), QString::fromUtf8(o.valor));
        // Only --rectif is bracketed, giving "--servicio N --presentacion N --anio N --periodo N
        // --tipo N [--rectif N]".
        partes << (o.nombreCompleto() == kRectif.nombreCompleto() ? QLatin1Char('[') + p + QLatin1Char(']') : p);
    }
    return partes.join(QLatin1Char(' '));
}

QString ayudaDe(const Tabla& tabla, int columna, const std::function<QString(const Opcion&)>& etiqueta) {
    QString h;
    for (const Opcion& o : tabla) {
        QString izquierda = QStringLiteral("  ");
        if (etiqueta) {
            izquierda += etiqueta(o);
        } else {
            izquierda += QStringLiteral("--") + o.nombreCompleto();
            // An empty value name, as with flags, shows the option alone.
            if (*o.valor) izquierda += QLatin1Char(' ') + QString::fromUtf8(o.valor);
        }
        // With columna 24, "  --anio N" is 10 wide, and 10+2 ≤ 24, so it is padded to 24. A left
        // part 23 wide gets two blanks instead. Continuation lines of the explanation are indented
        // by columna blanks.
        h += izquierda.size() + 2 <= columna ? izquierda.leftJustified(columna) : izquierda + QStringLiteral("  ");
        h += QString::fromUtf8(o.ayuda).replace(QLatin1Char('\n'),
                                                QLatin1Char('\n') + QString(columna, QLatin1Char(' ')));
        h += QLatin1Char('\n');
    }
    return h;
}

bool registerSubcommand(const Subcommand& command) {
    // Duplicates are not checked. Returning true lets a file register through a static
    // initialiser.
    registry().append(command);
    return true;
}

const QList<Subcommand>& subcommands() {
    return registry();
}

int ejecuto(const Subcommand& command, const QStringList& args, const Contribuyente& contribuyente) {
    const Accion* accion = nullptr;
    QStringList resto = args;
    // A single unnamed action takes every argument, with no action word.
    if (command.acciones.size() == 1 && command.acciones.first().nombre.isEmpty()) {
        accion = &command.acciones.first();
    } else {
        QStringList nombres;
        for (const Accion& a : command.acciones)
            nombres << a.nombre;
        if (args.isEmpty()) {
            // For actions a, b and c this lists "a, b o c".
            const QString lista =
                nombres.mid(0, nombres.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" o ") + nombres.last();
            err(QStringLiteral("Falta la acción: %1. Vea tolv2-cli %2 --help.").arg(lista, command.name));
            return kOpcionesIncorrectas;
        }
        for (const Accion& a : command.acciones)
            if (a.nombre == args.first()) accion = &a;
        if (!accion) {
            err(QStringLiteral("Acción desconocida: %1. Vea tolv2-cli %2 --help.").arg(args.first(), command.name));
            return kOpcionesIncorrectas;
        }
        resto = args.mid(1);
    }
    Options o(resto, accion->opciones, command.name, accion->archivos);
    o.contribuyente = contribuyente;
    if (!o.error().isEmpty()) {
        err(o.error());
        return kOpcionesIncorrectas;
    }
    // Only Corte and DbError are turned into statuses; any other exception goes on to the caller.
    try {
        return accion->run(o);
    } catch (const Corte& c) {
        return c.estado;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return kRechazo;
    }
}

void out(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    // Each line is flushed, so standard output and standard error keep their relative order when
    // both go to one place.
    std::fflush(stdout);
}

void err(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

QString carpetaInicio() {
    // Captured on the first call only; later changes to the current folder do not affect it.
    static const QString carpeta = QDir::currentPath();
    return carpeta;
}

Options::Options(const QStringList& args, const Tabla& tabla, const QString& comando, bool archivos) : m_tabla(tabla) {
    const QString vea = QStringLiteral(". Vea tolv2-cli %1 --help.").arg(comando);
    for (int i = 0; i < args.size() && m_error.isEmpty(); ++i) {
        const QString& a = args.at(i);
        // Any word not starting with "--", a single-dash word included, is either a file or an
        // error.
        if (!a.startsWith(QLatin1String("--"))) {
            if (archivos) {
                m_posicionales.append(a);
                continue;
            }
            m_error = QStringLiteral("Argumento de más: ") + a + vea;
            break;
        }
        QString nombre = a.mid(2);
        std::optional<QString> valor;
        // "--anio=2024" gives the name "anio" and the value "2024".
        if (const int eq = nombre.indexOf(QLatin1Char('=')); eq > 0) {
            valor = nombre.mid(eq + 1);
            nombre.truncate(eq);
        }
        const Opcion* opcion = busco(m_tabla, nombre);
        if (!opcion) {
            m_error = QStringLiteral("Opción desconocida: --") + nombre + vea;
            break;
        }
        // A word that follows and is no option belongs to this one: a flag refuses it rather than leave it
        // unread.
        if (!valor && i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"))) valor = args.at(++i);
        // A flag followed by a plain word fails here, since the word was taken as its value just
        // above.
        if (opcion->toma == Toma::Nada && valor) {
            m_error = QStringLiteral("La opción --%1 no lleva valor.").arg(nombre);
        } else if (opcion->toma == Toma::Valor && !valor) {
            // Left without its value, an option would silently fall back to its default (a folder, a file).
            m_error = QStringLiteral("Falta el valor de la opción --%1.").arg(nombre);
        } else if (opcion->toma == Toma::Marca && valor && !valorMarca(*valor)) {
            m_error = QStringLiteral("El valor de --%1 debe ser no (quita la marca) o sí (la pone).").arg(nombre);
        } else if (valor) {
            // Giving the option again replaces the earlier form, so the last one wins: "--x 1 --x"
            // leaves x only in m_sinValor.
            m_sinValor.removeAll(nombre);
            m_values.insert(nombre, *valor);
        } else {
            m_values.remove(nombre);
            if (!m_sinValor.contains(nombre)) m_sinValor.append(nombre);
        }
    }
}

QString Options::declarada(const Opcion& opcion) const {
    const QString nombre = opcion.nombreCompleto();
    if (!busco(m_tabla, nombre))
        qFatal("tolv2-cli: se lee --%s, que la tabla de la acción no declara", qPrintable(nombre));
    return nombre;
}

bool Options::has(const Opcion& opcion) const {
    const QString nombre = declarada(opcion);
    return m_values.contains(nombre) || m_sinValor.contains(nombre);
}

QString Options::value(const Opcion& opcion) const {
    return m_values.value(declarada(opcion));
}

std::optional<bool> Options::mark(const Opcion& opcion) const {
    if (!has(opcion)) return std::nullopt;
    const QString nombre = declarada(opcion);
    // The constructor has already refused any mark value other than no or sí, so value_or(true)
    // only covers a mark given alone.
    return m_values.contains(nombre) ? valorMarca(m_values.value(nombre)).value_or(true) : true;
}

void Options::require(const Opcion& opcion) const {
    const QString nombre = declarada(opcion);
    // Only m_values is checked, so an option given without a value also counts as missing here.
    if (!m_values.contains(nombre)) corto(kOpcionesIncorrectas, QStringLiteral("Falta la opción --%1.").arg(nombre));
}

qint64 Options::number(const Opcion& opcion) const {
    require(opcion);
    // The dereference is sound because require has already ended the subcommand when there is no
    // value.
    return *optionalNumber(opcion);
}

std::optional<qint64> Options::optionalNumber(const Opcion& opcion) const {
    const QString nombre = declarada(opcion);
    if (!m_values.contains(nombre)) return std::nullopt;
    bool ok = false;
    const qint64 n = m_values.value(nombre).toLongLong(&ok);
    if (!ok) corto(kOpcionesIncorrectas, QStringLiteral("El valor de --%1 debe ser un número entero.").arg(nombre));
    return n;
}

QString Options::path(const Opcion& opcion) const {
    const QString v = value(opcion);
    if (v.isEmpty()) return QString();
    // A relative value is resolved from carpetaInicio, so "copias/x.db" lands under the start
    // folder; an absolute value is only cleaned.
    return QDir::cleanPath(QDir(carpetaInicio()).absoluteFilePath(v));
}

DeclarationKey Options::declaration(std::optional<qint64> tipoPorOmision) const {
    DeclarationKey k;
    k.cuit = contribuyente.cuit;
    k.tipoServ = number(kServicio);
    k.tipoPresentacion = number(kPresentacion);
    k.anio = number(kAnio);
    k.periodo = number(kPeriodo);
    // The default applies only when --tipo is absent. A --tipo that is given must still be a
    // number.
    const qint64 tipo = tipoPorOmision && !has(kTipo) ? *tipoPorOmision : number(kTipo);
    k.tipoDJ = QString::number(tipo);
    // Only a rectification has a number; the others are stored with 0, so another number names nothing.
    if (tipo == kTipoRectificativa) {
        k.nroRectif = number(kRectif);
    } else if (const std::optional<qint64> n = optionalNumber(kRectif); n && *n != 0) {
        corto(kOpcionesIncorrectas,
              QStringLiteral("La opción --rectif es solo para las rectificativas (--tipo 2); con otro tipo se omite "
                             "o es 0."));
    }
    return k;
}

} // namespace Cli
