#include "testsupport/TestEnv.h"

#include "data/ProgramPaths.h"
#include "data/general.h"
#include "startup/Arranque.h"

#include <QDir>
#include <QFile>

TestProgramDir::TestProgramDir() {
    if (!m_root.isValid()) return;
    QDir(m_root.path()).mkpath(QStringLiteral("programa/sistema/Fonts"));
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

bool startProgramIn(const TestProgramDir& dir, const QString& cuit) {
    ProgramPaths::setProgramDir(dir.programDir());
    return Arranque::secuenciaInicio({QStringLiteral("tolv2"), cuit});
}

void stopProgram() {
    Arranque::cierroBases();
    general::setDeclaracionActual(DeclarationKey());
    general::DatoCuit.clear();
    general::CuitContribuyente = 0;
}

bool escriboGuion(const QString& path, const QByteArray& texto) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(texto) != texto.size()) return false;
    f.close();
    return f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}
