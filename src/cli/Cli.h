#pragma once

#include "data/general.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Subcommands of the batch command. Each one lives in a file of its own and registers itself with one option
// table per action; the known-option check, the help lines and the reading all come from that table.
namespace Cli {

// Exit statuses: done, refused by a check (or failed), options wrong or missing.
constexpr int kExito = 0;
constexpr int kRechazo = 1;
constexpr int kOpcionesIncorrectas = 2;

// Ends a subcommand early with the status to exit with; its message is already on standard error.
struct Corte {
    int estado;
};
// Writes the message on standard error and ends the subcommand with the status.
[[noreturn]] void corto(int estado, const QString& mensaje);

// What an option takes after its name.
enum class Toma {
    Nada,  // a flag: --sobreescribir
    Valor, // --anio 2024, or --anio=2024
    Marca, // on by itself, off with the value no: --sin-metros [no]
};

// One option as a table declares it. The texts are UTF-8 literals, so that options shared by several files
// are constants, ready before any table or help is built.
struct Opcion {
    const char* nombre;
    Toma toma = Toma::Valor;
    const char* valor = ""; // the value's name in the help
    const char* ayuda = ""; // its explanation; further lines after a '\n'
    const char* prefijo = "";

    QString nombreCompleto() const;
    // The same option with another explanation (a subcommand that says it its own way).
    constexpr Opcion con(const char* otroValor, const char* otraAyuda) const {
        return {nombre, toma, otroValor, otraAyuda, prefijo};
    }
    // The same option under a prefix: --sum-calle and --fac-calle from calle.
    constexpr Opcion en(const char* otroPrefijo) const { return {nombre, toma, valor, ayuda, otroPrefijo}; }
};
using Tabla = QList<Opcion>;

// The declaration, named the same way in every subcommand.
constexpr Opcion kServicio{"servicio", Toma::Valor, "N",
                           "tipo de servicio: 1 Energia, 2 Agua, 3 Gas, 4 Telefonia por Red, 5 TV,\n"
                           "6 Telefonia Movil"};
constexpr Opcion kPresentacion{"presentacion", Toma::Valor, "N",
                               "tipo de presentación: 1 Semestral, 2 Trimestral, 3 Bimestral, 4 Anual,\n"
                               "5 Cuatrimestral (la única para Telefonia Movil)"};
constexpr Opcion kAnio{"anio", Toma::Valor, "N", "año (1990 a 2500)"};
constexpr Opcion kPeriodo{"periodo", Toma::Valor, "N", "período dentro del tipo de presentación"};
constexpr Opcion kTipo{"tipo", Toma::Valor, "N", "tipo de declaración: 1 Original, 2 Rectificativa, 3 Multa"};
constexpr Opcion kRectif{"rectif", Toma::Valor, "N",
                         "número de rectificativa (1 a 99; solo para el tipo 2, y obligatorio con\n"
                         "él; con otro tipo se omite o es 0)"};
constexpr qint64 kTipoRectificativa = 2;
Tabla opcionesDeclaracion();
// The declaration options in one line: "--servicio N ... --tipo N [--rectif N]".
QString lineaDeclaracion();

// The help lines of a table: the option and its value from the third column, the explanation from `columna`
// (after two blanks when the option is wider). `etiqueta` writes the left part instead of "--name VALUE".
QString ayudaDe(const Tabla& tabla, int columna, const std::function<QString(const Opcion&)>& etiqueta = {});

class Options;

// One action of a subcommand; a subcommand without actions has one, without a name.
struct Accion {
    QString nombre;
    Tabla opciones;
    std::function<int(const Options&)> run; // returns the exit status
    bool archivos = false;                  // takes words that are no option (files) besides its options
};

struct Subcommand {
    QString name;
    QString summary; // one line for the general help
    QString help;    // full Spanish help of the subcommand
    QList<Accion> acciones;
    // Prints (fonts, PDF): runs under a QGuiApplication on the offscreen platform.
    bool gui = false;
    // Needs no taxpayer: runs without a CUIT, before (and without) the start-up.
    bool sinContribuyente = false;
};

bool registerSubcommand(const Subcommand& command);
const QList<Subcommand>& subcommands();

// Runs a subcommand with the arguments after its name for the taxpayer of the command line (none for a
// subcommand without one): picks the action, checks the options against its table and runs it; returns the
// exit status.
int ejecuto(const Subcommand& command, const QStringList& args, const Contribuyente& contribuyente = {});

// Prints a line to standard output / standard error (UTF-8).
void out(const QString& text);
void err(const QString& text);

// The folder the command was started in, taken the first time it is asked for (main asks first, before
// anything changes the current folder).
QString carpetaInicio();

// The options of one action, checked against its table: every option known, a flag without a value, a mark
// with no value or no/sí, no stray argument. An option given twice keeps the last value.
class Options {
public:
    Options(const QStringList& args, const Tabla& tabla, const QString& comando, bool archivos = false);
    // Why the arguments do not fit the table; empty when they do.
    QString error() const { return m_error; }
    // The words that are no option, in their order (an action that takes files).
    QStringList positional() const { return m_posicionales; }

    bool has(const Opcion& opcion) const;
    // Whether any option of the table was given.
    bool any() const { return !m_values.isEmpty() || !m_sinValor.isEmpty(); }
    // The value; empty when the option is missing or was given without one.
    QString value(const Opcion& opcion) const;
    // A mark: missing, on (given alone, or sí) or off (no).
    std::optional<bool> mark(const Opcion& opcion) const;
    // Ends with status 2 and "Falta la opción --x." when the option or its value is missing.
    void require(const Opcion& opcion) const;
    // The value as a whole number; ends with status 2 when it is missing or not a number.
    qint64 number(const Opcion& opcion) const;
    // Likewise, but a missing option is no number.
    std::optional<qint64> optionalNumber(const Opcion& opcion) const;
    // The value as a path: a relative one is taken from the folder the command was started in. Empty when
    // the option is missing.
    QString path(const Opcion& opcion) const;
    // The taxpayer named on the command line, whose data the action works on.
    Contribuyente contribuyente;
    // The taxpayer's declaration named by --servicio --presentacion --anio --periodo --tipo [--rectif]. --rectif is
    // read for a rectification; another type has number 0, and any other number given for it ends with status 2.
    // `tipoPorOmision` stands for a missing --tipo.
    DeclarationKey declaration(std::optional<qint64> tipoPorOmision = std::nullopt) const;

private:
    // The option's full name; a reading of an option its table does not declare is a fault of the program.
    QString declarada(const Opcion& opcion) const;

    Tabla m_tabla;
    QMap<QString, QString> m_values;
    QStringList m_sinValor; // options given without a value (flags, marks, or a value left out)
    QStringList m_posicionales;
    QString m_error;
};

} // namespace Cli
