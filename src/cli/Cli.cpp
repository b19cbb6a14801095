#include "cli/Cli.h"

#include <QDir>

#include <cstdio>

namespace Cli {

namespace {
QList<Subcommand>& registry() {
    static QList<Subcommand> list;
    return list;
}
} // namespace

bool registerSubcommand(const Subcommand& command) {
    registry().append(command);
    return true;
}

const QList<Subcommand>& subcommands() {
    return registry();
}

void out(const QString& text) {
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void err(const QString& text) {
    std::fputs(text.toUtf8().constData(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

Options::Options(const QStringList& args) {
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        if (a.startsWith(QLatin1String("--"))) {
            const QString name = a.mid(2);
            const int eq = name.indexOf(QLatin1Char('='));
            if (eq > 0) {
                m_values.insert(name.left(eq), name.mid(eq + 1));
            } else if (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--"))) {
                m_values.insert(name, args.at(++i));
            } else {
                m_flags.append(name);
            }
        } else {
            m_positional.append(a);
        }
    }
}

QString carpetaInicio() {
    static const QString carpeta = QDir::currentPath();
    return carpeta;
}

bool Options::has(const QString& name) const {
    return m_flags.contains(name) || m_values.contains(name);
}

QString Options::value(const QString& name) const {
    return m_values.value(name);
}

bool Options::number(const QString& name, qint64& out, bool required) const {
    if (!m_values.contains(name)) {
        if (!required) return true;
        err(QStringLiteral("Falta la opción --%1.").arg(name));
        return false;
    }
    bool ok = false;
    out = m_values.value(name).toLongLong(&ok);
    if (!ok) err(QStringLiteral("El valor de --%1 debe ser un número entero.").arg(name));
    return ok;
}

bool Options::declaration(DeclarationKey& key) const {
    qint64 servicio = 0, presentacion = 0, anio = 0, periodo = 0, tipo = 0, rectif = 0;
    if (!number(QStringLiteral("servicio"), servicio) || !number(QStringLiteral("presentacion"), presentacion) ||
        !number(QStringLiteral("anio"), anio) || !number(QStringLiteral("periodo"), periodo) ||
        !number(QStringLiteral("tipo"), tipo) || !number(QStringLiteral("rectif"), rectif, false))
        return false;
    key.tipoDJ = QString::number(tipo);
    key.nroRectif = rectif;
    key.anio = anio;
    key.periodo = periodo;
    key.tipoServ = servicio;
    key.tipoPresentacion = presentacion;
    return true;
}

bool Options::required(const QString& name) const {
    if (m_values.contains(name)) return true;
    err(QStringLiteral("Falta la opción --%1.").arg(name));
    return false;
}

QString Options::path(const QString& name) const {
    const QString v = m_values.value(name);
    if (v.isEmpty()) return QString();
    return QDir::cleanPath(QDir(carpetaInicio()).absoluteFilePath(v));
}

QString Options::unknownOption(const QStringList& known) const {
    for (const QString& f : m_flags)
        if (!known.contains(f)) return f;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (!known.contains(it.key())) return it.key();
    return QString();
}

} // namespace Cli
