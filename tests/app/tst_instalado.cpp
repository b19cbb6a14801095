#include "app/CMsgIni.h"
#include "data/DbSession.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/Settings.h"
#include "data/UiHelper.h"
#include "data/general.h"
#include "generation/LiqDDJJ.h"
#include "startup/Compactacion.h"
#include "testsupport/TestEnv.h"

#include <QCryptographicHash>
#include <QSettings>
#include <QStandardPaths>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// Two users of the machine. Run as root the test really takes their ids; otherwise both are the tester
// with a home each, which still shows that the data follow the home and not the program folder.
constexpr uid_t kUsuarioA = 65534;
constexpr uid_t kUsuarioB = 65533;

bool soyRoot() {
    return ::geteuid() == 0;
}

// A program folder as a package leaves it: the commands and the reference database, nobody may write there.
class CarpetaInstalada {
public:
    CarpetaInstalada() {
        const QString programa = dir();
        m_ok = QDir().mkpath(programa) &&
               QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), programa + QStringLiteral("/tolv2-cli")) &&
               QFile::copy(QStringLiteral(TEST_PROGRAM_DIR "/tolv2"), programa + QStringLiteral("/tolv2")) &&
               QFile::copy(QStringLiteral(TEST_REFERENCE_DB), programa + QStringLiteral("/Sistema.db")) &&
               QFile::copy(QStringLiteral(TEST_HOST_DB), anfitrion());
        const auto lectura = QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        const auto paso = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QFile::setPermissions(programa + QStringLiteral("/Sistema.db"), lectura);
        QFile::setPermissions(anfitrion(), lectura);
        for (const char* cmd : {"/tolv2-cli", "/tolv2"})
            QFile::setPermissions(programa + QLatin1String(cmd), lectura | paso);
        QFile::setPermissions(programa, lectura | paso);
        QFile::setPermissions(m_raiz.path(), lectura | paso | QFileDevice::WriteOwner);
        for (uid_t u : {kUsuarioA, kUsuarioB}) {
            const QString h = home(u);
            m_ok = m_ok && QDir().mkpath(h);
            if (soyRoot()) m_ok = m_ok && ::chown(QFile::encodeName(h).constData(), u, u) == 0;
        }
    }
    ~CarpetaInstalada() {
        QFile::setPermissions(dir(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    bool isValid() const { return m_ok && m_raiz.isValid(); }
    QString dir() const { return m_raiz.path() + QStringLiteral("/lib/tolv2"); }
    QString anfitrion() const { return m_raiz.path() + QStringLiteral("/contribuyentes.db"); }
    QString home(uid_t u) const { return m_raiz.path() + QStringLiteral("/home/%1").arg(u); }
    QString datos(uid_t u) const { return home(u) + QStringLiteral("/.local/share/tolv2"); }

    // A command of the folder run as the user, with only the host file's place set.
    void preparo(QProcess& p, uid_t u, const QString& cmd, const QStringList& args) const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home(u));
        env.insert(QStringLiteral("TOLV2_ANFITRION"), anfitrion());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("TMPDIR"), home(u));
        p.setProcessEnvironment(env);
        const QString programa = dir() + QLatin1Char('/') + cmd;
        if (soyRoot()) {
            p.setProgram(QStringLiteral("setpriv"));
            p.setArguments(QStringList{QStringLiteral("--reuid=%1").arg(u), QStringLiteral("--regid=%1").arg(u),
                                       QStringLiteral("--clear-groups"), programa} +
                           args);
        } else {
            p.setProgram(programa);
            p.setArguments(args);
        }
    }
    // Runs tolv2-cli to its end; the exit status, with what it wrote in `salida`.
    int cli(uid_t u, const QStringList& args, QString* salida = nullptr) const {
        QProcess p;
        preparo(p, u, QStringLiteral("tolv2-cli"), args);
        p.start();
        if (!p.waitForFinished(60000)) return -1;
        if (salida)
            *salida = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

private:
    QTemporaryDir m_raiz;
    bool m_ok = false;
};
} // namespace

class TestInstalado : public QObject {
    Q_OBJECT
private slots:
    // The host file's place is a setting; a relative one is taken from the program folder.
    void hostFileFollowsItsSetting_data() {
        QTest::addColumn<QString>("ajuste");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("por omisión") << QString() << QStringLiteral("/srv/kovo.db");
        QTest::newRow("absoluta") << QStringLiteral("/var/lib/anfitrion/kovo.db")
                                  << QStringLiteral("/var/lib/anfitrion/kovo.db");
        QTest::newRow("relativa") << QStringLiteral("../datos/./kovo.db") << QStringLiteral("/srv/datos/kovo.db");
    }
    void hostFileFollowsItsSetting() {
        QFETCH(QString, ajuste);
        QFETCH(QString, esperado);
        ProgramPaths::setProgramDir(QStringLiteral("/srv/programa"));
        qputenv("TOLV2_ANFITRION", ajuste.toUtf8());
        const QString lugar = ProgramPaths::hostDatabase();
        qunsetenv("TOLV2_ANFITRION");
        ProgramPaths::setProgramDir(QString());
        QCOMPARE(lugar, esperado);
    }

    // Each user's data folder: XDG_DATA_HOME when it names an absolute folder; unset, empty or relative,
    // the folder in the home.
    void userDataFollowsXdg_data() {
        QTest::addColumn<QByteArray>("xdg");
        QTest::addColumn<QString>("esperado");
        const QString casa = QDir::homePath() + QStringLiteral("/.local/share/tolv2");
        QTest::newRow("sin la variable") << QByteArray() << casa;
        QTest::newRow("vacía") << QByteArray("") << casa;
        QTest::newRow("absoluta") << QByteArray("/srv/datos/") << QStringLiteral("/srv/datos/tolv2");
        QTest::newRow("relativa") << QByteArray("datos/compartidos") << casa;
        QTest::newRow("relativa con punto") << QByteArray("./datos") << casa;
    }
    void userDataFollowsXdg() {
        QFETCH(QByteArray, xdg);
        QFETCH(QString, esperado);
        const QByteArray antes = qgetenv("XDG_DATA_HOME");
        const bool habia = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        if (xdg.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", xdg);
        const QString lugar = ProgramPaths::userDataDir();
        if (habia)
            qputenv("XDG_DATA_HOME", antes);
        else
            qunsetenv("XDG_DATA_HOME");
        QCOMPARE(lugar, esperado);
    }

    // The archives' default folder: the taxpayer's folder beside the data of a program kept in its own
    // folder; installed, a visible one, the user's documents folder's tolv2/<CUIT>.
    void archivesGoWhereTheUserSeesThem() {
        QTemporaryDir casa, datos;
        const QByteArray home = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(casa.path()));
        ProgramPaths::setDataDir(datos.path());
        const QString instalado = LiqDDJJ::carpetaPorDefecto(30712345671.0);
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        ProgramPaths::setDataDir(QString());
        qputenv("HOME", home);
        QVERIFY2(!documentos.isEmpty() && !documentos.startsWith(datos.path()), qPrintable(documentos));
        QCOMPARE(instalado, documentos + QStringLiteral("/tolv2/30712345671"));
        QVERIFY(QFileInfo(instalado).isDir());
    }

    // Usage and version on the terminal, without a display, and nothing started or written.
    void helpAndVersionWithoutADisplay_data() {
        QTest::addColumn<QString>("opcion");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("--help") << "--help" << "Uso: tolv2 [CUIT]\n";
        QTest::newRow("-h") << "-h" << "Uso: tolv2 [CUIT]\n";
        QTest::newRow("--version") << "--version" << "tolv2 " TOLV2_RELEASE "\n";
    }
    void helpAndVersionWithoutADisplay() {
        QFETCH(QString, opcion);
        QFETCH(QString, esperado);
        QTemporaryDir home;
        QProcess p;
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("TOLV2_HOME"), home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2"), {opcion});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 0);
        const QString salida = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(salida.startsWith(esperado), qPrintable(salida));
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()), QString());
        QVERIFY(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    }

    // The start-up finds the taxpayer in a host file far from the program folder.
    void startsWithAHostFileElsewhere() {
        TestProgramDir dir;
        QTemporaryDir otro;
        const QString movido = otro.filePath(QStringLiteral("contribuyentes.db"));
        QVERIFY(QFile::rename(dir.path(QStringLiteral("../kovo.db")), movido));
        qputenv("TOLV2_ANFITRION", QFile::encodeName(movido));
        const bool ok = startProgramIn(dir, QStringLiteral("20-12345678-6"));
        qunsetenv("TOLV2_ANFITRION");
        QVERIFY(ok);
    }

    // Data apart from the program folder: the start-up writes only there, the shared reference database is
    // only read (the welcome switch goes to the user's own settings) and the shutdown compacts only his file.
    void separateDataLeaveTheProgramFolderAlone() {
        TestProgramDir dir;
        QTemporaryDir datos;
        auto huella = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                               : QByteArray();
        };
        const QByteArray referencia = huella(dir.path(QStringLiteral("Sistema.db")));
        ProgramPaths::setDataDir(datos.path());
        ScopedScriptedMessages messages;
        const bool inicio = startProgramIn(dir);
        bool escribioReferencia = true;
        try {
            general::ReferenceSession().Execute(QStringLiteral("UPDATE MsgConfig SET Activo = 0"));
        } catch (const DbError&) {
            escribioReferencia = false;
        }
        const bool antes = CMsgIni().Activo();
        CMsgIni::guardoActivo(!antes);
        const bool despues = CMsgIni().Activo();
        CMsgIni bienvenida;
        bienvenida.NoMostrarMas();
        const bool alFinal = CMsgIni().Activo();
        const bool guardada = QSettings(datos.filePath(QStringLiteral("tolv2.ini")), QSettings::IniFormat)
                                  .contains(QStringLiteral("general/bienvenida"));
        const bool cierre = Compactacion::cierroSistema();
        // The folder a file dialog last used is the user's too.
        Settings::remember(QStringLiteral("carpeta_prueba"), datos.path());
        const bool recordada = QSettings(datos.filePath(QStringLiteral("tolv2.ini")), QSettings::IniFormat)
                                   .value(QStringLiteral("recordado/carpeta_prueba")) == datos.path();
        const QString leida = Settings::remembered(QStringLiteral("carpeta_prueba"));
        ProgramPaths::setDataDir(QString());

        QVERIFY(inicio);
        QVERIFY(!escribioReferencia);
        QCOMPARE(despues, !antes);
        QVERIFY(!alFinal);
        QVERIFY(guardada);
        QVERIFY(cierre);
        QVERIFY(recordada);
        QCOMPARE(leida, datos.path());
        QCOMPARE(messages->texts(), QStringList());
        QVERIFY(QFileInfo(datos.filePath(QStringLiteral("TOLV2.db"))).isFile());
        QCOMPARE(QDir(dir.programDir()).entryList(QDir::Files), QStringList{QStringLiteral("Sistema.db")});
        QCOMPARE(huella(dir.path(QStringLiteral("Sistema.db"))), referencia);
    }

    // Installed where the users may not write: each keeps his own database and lock in his data folder, the
    // program folder stays as installed, and a second copy of one user is still refused.
    void eachUserHisOwnDataAndLock() {
        CarpetaInstalada inst;
        QVERIFY(inst.isValid());
        QString salida;
        QCOMPARE(inst.cli(kUsuarioA, {QStringLiteral("30-71234567-1")}, &salida), 0);
        QVERIFY2(salida.contains(QStringLiteral("DISTRIBUIDORA DEL SUR S.A.")), qPrintable(salida));
        QVERIFY(QFileInfo(inst.datos(kUsuarioA) + QStringLiteral("/TOLV2.db")).isFile());
        QCOMPARE(QFileInfo(inst.datos(kUsuarioA)).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
                 QFileDevice::Permissions());

        // User A's program is running and holds his lock.
        QProcess abierto;
        inst.preparo(abierto, kUsuarioA, QStringLiteral("tolv2"), {QStringLiteral("30-71234567-1")});
        abierto.start();
        QVERIFY(abierto.waitForStarted());
        const QString bloqueo = inst.datos(kUsuarioA) + QStringLiteral("/tolv2.lock");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(bloqueo), 30000);

        const int segundaCopia = inst.cli(kUsuarioA, {QStringLiteral("30-71234567-1")}, &salida);
        const QString mensajeSegunda = salida;
        const int otroUsuario = inst.cli(kUsuarioB, {QStringLiteral("20-12345678-6")}, &salida);
        abierto.terminate();
        if (!abierto.waitForFinished(20000)) {
            abierto.kill();
            abierto.waitForFinished();
        }
        QCOMPARE(segundaCopia, 1);
        QVERIFY2(mensajeSegunda.contains(QStringLiteral("La aplicación ya está abierta.")), qPrintable(mensajeSegunda));
        QCOMPARE(otroUsuario, 0);
        QVERIFY2(salida.contains(QStringLiteral("GOMEZ JUAN CARLOS")), qPrintable(salida));
        QVERIFY(QFileInfo(inst.datos(kUsuarioB) + QStringLiteral("/TOLV2.db")).isFile());

        // Nothing was written beside the installed files.
        QStringList instalados = QDir(inst.dir()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
        instalados.sort();
        QCOMPARE(instalados,
                 (QStringList{QStringLiteral("Sistema.db"), QStringLiteral("tolv2"), QStringLiteral("tolv2-cli")}));
    }
};

QTEST_GUILESS_MAIN(TestInstalado)
#include "tst_instalado.moc"
