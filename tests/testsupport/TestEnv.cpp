/*
 * Sets up a throw-away program folder from copies of the reference and host databases, and runs or
 * closes the program's start-up in it for the tests. The taxpayer found at start lives in one
 * function-local static that startProgramIn fills and stopProgram resets, so contribuyentePrueba
 * shows only the latest start. ProgramPaths is pointed at the folder on construction and on each
 * start, and cleared by the destructor. Peak-memory helpers read /proc, and a script writer leaves
 * files only their owner may run.
 */
#include "testsupport/TestEnv.h"

#include "data/ProgramPaths.h"
#include "data/general.h"
#include "startup/Arranque.h"

#include <QDir>
#include <QFile>

TestProgramDir::TestProgramDir() {
    if (!m_root.isValid()) return;
    QDir(m_root.path()).mkpath(QStringLiteral("programa/sistema/Fonts"));
    // The folder is valid only if both databases copy; the host file goes in the folder above
    // programa.
    m_ok = QFile::copy(QStringLiteral(TEST_REFERENCE_DB), programDir() + QStringLiteral("/Sistema.db")) &&
           QFile::copy(QStringLiteral(TEST_HOST_DB), m_root.path() + QStringLiteral("/kovo.db"));
    QFile::setPermissions(programDir() + QStringLiteral("/Sistema.db"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ProgramPaths::setProgramDir(programDir());
}

TestProgramDir::~TestProgramDir() {
    stopProgram();
    ProgramPaths::setProgramDir(QString());
}

QString TestProgramDir::programDir() const {
    return m_root.path() + QStringLiteral("/programa");
}

QString TestProgramDir::path(const QString& name) const {
    return programDir() + QLatin1Char('/') + name;
}

namespace {
Contribuyente& iniciado() {
    static Contribuyente c;
    return c;
}
} // namespace

bool startProgramIn(const TestProgramDir& dir, const QString& cuit) {
    ProgramPaths::setProgramDir(dir.programDir());
    return Arranque::secuenciaInicio({QStringLiteral("tolv2"), cuit}, iniciado());
}

const Contribuyente& contribuyentePrueba() {
    return iniciado();
}

DeclarationKey claveDemo(const QString& tipoDJ, qint64 nroRectif, qint64 anio, qint64 periodo, qint64 tipoServ,
                         qint64 tipoPresentacion) {
    return DeclarationKey{30712345671.0, tipoDJ, nroRectif, anio, periodo, tipoServ, tipoPresentacion};
}

void stopProgram() {
    Arranque::cierroBases();
    iniciado() = Contribuyente();
}

long picoMemoriaKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith("VmHWM:")) return l.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void reseteoPicoMemoria() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 to clear_refs resets the peak that VmHWM reports.
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

bool escriboGuion(const QString& path, const QByteArray& texto) {
    QFile f(path);
    // A short write counts as a failure.
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size()) return false;
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
