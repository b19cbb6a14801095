#pragma once

#include "data/general.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

// Subcommands of the batch command. Each one lives in a file of its own and registers itself.
namespace Cli {

struct Subcommand {
    QString name;
    QString summary; // one line for the general help
    QString help;    // full Spanish help of the subcommand
    // Runs with the arguments after the subcommand's name; returns the exit status.
    std::function<int(const QStringList&)> run;
    // Prints (fonts, PDF): runs under a QGuiApplication on the offscreen platform.
    bool gui = false;
};

bool registerSubcommand(const Subcommand& command);
const QList<Subcommand>& subcommands();

// Prints a line to standard output / standard error (UTF-8).
void out(const QString& text);
void err(const QString& text);

// Exit statuses: done, refused by a check (or failed), options wrong or missing.
constexpr int kExito = 0;
constexpr int kRechazo = 1;
constexpr int kOpcionesIncorrectas = 2;

// The folder the command was started in, taken the first time it is asked for (main asks first, before
// anything changes the current folder).
QString carpetaInicio();

// Options of the form --name value and bare flags --name.
class Options {
public:
    explicit Options(const QStringList& args);
    bool has(const QString& name) const;
    QString value(const QString& name) const;
    // The value as a whole number; false (and a message on stderr) when missing or not a number.
    bool number(const QString& name, qint64& out, bool required = true) const;
    // False (and a message on stderr) when the option is missing.
    bool required(const QString& name) const;
    // The declaration named by --servicio --presentacion --anio --periodo --tipo [--rectif]; false (and a
    // message on stderr) when one is missing or not a number.
    bool declaration(DeclarationKey& key) const;
    // The value as a path: a relative one is taken from the folder the command was started in. Empty when
    // the option is missing.
    QString path(const QString& name) const;
    QStringList positional() const { return m_positional; }
    QString unknownOption(const QStringList& known) const;

private:
    QStringList m_flags;
    QMap<QString, QString> m_values;
    QStringList m_positional;
};

} // namespace Cli
