/*
 * Checks the program's start-up from the outside: a first start that creates the own database and
 * attaches the reference tables, a second start that reopens it, the single message the user sees
 * for each bad command line or missing, damaged, locked or unreadable file, what the folder lock
 * decides about leftover lock files, and the cleanup of temporary folders and copies left by
 * killed runs. Each test builds a fresh program folder with TestProgramDir and captures messages
 * with ScopedScriptedMessages. The cleanup slot stops the program after every test, and init turns
 * any "still in use" warning into a failure. The helpers hash files to prove their bytes did not
 * change, write raw bytes, run SQL on a private connection and find a process id that has ended.
 */
#include "data/DbSession.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "startup/Arranque.h"
#include "testsupport/TestEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {
// SHA-256 of the whole file, or an empty array when it cannot be opened; tests take it before and
// after a start to show that the file's bytes were not changed.
QByteArray huella(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                       : QByteArray();
}

// True only when the file opens truncated and every byte is written; an empty array leaves a
// 0-byte file.
bool escribo(const QString& path, const QByteArray& data) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// Runs statements on a file through a connection of its own.
bool sqlEn(const QString& path, const QStringList& statements) {
    bool ok = true;
    {
        // The handle lives in its own block so it is destroyed before removeDatabase runs; a
        // handle still alive there makes Qt warn "still in use", which init turns into a test
        // failure.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("preparo"));
        db.setDatabaseName(path);
        ok = db.open();
        for (const QString& sql : statements)
            ok = ok && QSqlQuery(db).exec(sql);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("preparo"));
    return ok;
}

// A process id that was just in use and is not any more.
qint64 pidTerminado() {
    // The shell prints its own id ($$) and exits; after waitForFinished that process has ended.
    // Output that is not a number gives 0.
    QProcess p;
    p.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    p.waitForFinished();
    return p.readAllStandardOutput().trimmed().toLongLong();
}

// The same text is expected whether the own file or the reference file is held by another process.
const QString kEnUso = QStringLiteral(
    "No se pudo iniciar el sistema porque otro usuario está utilizando la base de datos. Posiblemente el sistema "
    "ya esté ejecutándose.");
} // namespace

// QTest runs init before and cleanup after every test function, and after every data row of a
// data-driven one.
class TestArranque : public QObject {
    Q_OBJECT
private slots:
    // Closes the sessions a start opened so that none carries into the next test; tests that start
    // twice call it themselves in between.
    void cleanup() { stopProgram(); }

    void firstStartCreatesAttachesAndNextStartFindsItAll() {
        TestProgramDir dir;
        QVERIFY(dir.isValid());
        ScopedScriptedMessages messages;
        QStringList captions;
        Arranque::Callbacks cb;
        cb.progress = [&](const QString& c) { captions.append(c); };
        Contribuyente c;
        // Before the first start there is no own database: the start must create it.
        QVERIFY(!QFileInfo::exists(dir.path("TOLV2.db")));
        // The arguments mimic a command line, the program name first and then the taxpayer's CUIT
        // with dashes.
        QVERIFY(Arranque::secuenciaInicio({"tolv2", "30-71234567-1"}, c, cb));
        QCOMPARE(messages->texts(), QStringList());
        QVERIFY(QFileInfo::exists(dir.path("TOLV2.db")));
        QCOMPARE(c.datoCuit, QStringLiteral("30-71234567-1"));
        // The numeric CUIT is the dashed text with its dashes removed: "30-71234567-1" gives
        // 30712345671.
        QCOMPARE(c.cuit, 30712345671.0);
        QCOMPARE(c.razonSocial, QStringLiteral("DISTRIBUIDORA DEL SUR S.A."));
        QCOMPARE(c.tipoPersona, 2);
        // Only the first and last progress captions are pinned, so steps in between can change
        // without breaking the test.
        QCOMPARE(captions.first(), QStringLiteral("Verificando configuración del sistema..."));
        QCOMPARE(captions.last(), QStringLiteral("Cargando aplicación..."));
        // Reference tables are joined with own tables in one statement.
        QCOMPARE(general::OwnSession().attachedTables(), Arranque::tablasVinculadas());
        // The join reads TipoServicio and ddjj in one statement, which works only while the
        // reference tables are attached to the own session.
        QSqlQuery q = general::OwnSession().query(
            QStringLiteral("SELECT s.descrip FROM TipoServicio s LEFT JOIN ddjj d ON d.Dj_TipoServ = s.IdTipoServ "
                           "WHERE s.IdTipoServ = 6"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Telefonia Movil"));
        // q is still alive when the session stops at 698, so its result set is released here
        // first.
        q.finish();
        QVERIFY(general::OwnSession().tableExists(QStringLiteral("ConsuVista")));
        // What the first run wrote is found by the next: the file is opened, not made again.
        general::OwnSession().Execute(
            QStringLiteral("INSERT INTO ddjj (cuit, Dj_TipoDJ, Dj_Anio) VALUES (1, '1', 2024)"));
        // Closing everything between the two starts makes the second start open the file on its
        // own.
        stopProgram();

        QVERIFY(Arranque::secuenciaInicio({"tolv2", "30-71234567-1"}, c, cb));
        QCOMPARE(messages->texts(), QStringList());
        QSqlQuery otra = general::OwnSession().query(QStringLiteral("SELECT count(*) FROM ddjj WHERE cuit = 1"));
        QVERIFY(otra.next());
        // The row inserted before the restart is counted once, so the second start opened the
        // existing file instead of making a new one.
        QCOMPARE(otra.value(0).toInt(), 1);
    }

    // Each row gives the CUIT argument, a named setup of the folder and the exact message
    // expected; {programa} and {padre} are replaced with real paths in the test.
    void failuresAsTheUserMeetsThem_data() {
        QTest::addColumn<QString>("cuit");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty command line") << ""
                                            << ""
                                            << "El ingreso al sistema se debe realizar por medio del módulo R.O.Fe.";
        QTest::newRow("unknown taxpayer") << "20-99999999-9"
                                          << ""
                                          << "Imposible localizar los datos del contribuyente 20-99999999-9";
        // A quote in the CUIT must match no taxpayer and must appear in the message exactly as
        // typed.
        QTest::newRow("quote in cuit") << "30' OR '1'='1"
                                       << ""
                                       << "Imposible localizar los datos del contribuyente 30' OR '1'='1";
        // The CUIT without its dashes does not find the taxpayer.
        QTest::newRow("digits without dashes") << "30712345671"
                                               << ""
                                               << "Imposible localizar los datos del contribuyente 30712345671";
        QTest::newRow("reference file missing")
            << "30-71234567-1"
            << "sinSistema"
            << "No se pudo abrir la base de datos del sistema.\nArchivo: {programa}/Sistema.db\nNo se encuentra el "
               "archivo '{programa}/Sistema.db'.\nLa aplicación se cerrará.";
        QTest::newRow("reference file damaged")
            << "30-71234567-1"
            << "sistemaDanado"
            << "No se pudo abrir la base de datos del sistema.\nArchivo: {programa}/Sistema.db\nEl archivo no es una "
               "base "
               "de datos o está dañado.\nfile is not a database\nEl archivo no se modificó. Reponga el archivo "
               "original de la instalación del sistema.\nLa aplicación se cerrará.";
        QTest::newRow("host file unreadable")
            << "30-71234567-1"
            << "hostIlegible"
            << "No se pudo abrir el archivo de contribuyentes.\nArchivo: {padre}/kovo.db\nNo se puede abrir o crear un "
               "archivo de la base de datos: la carpeta no existe, no tiene permiso o es de solo lectura.\nunable to "
               "open database file";
        QTest::newRow("own file in use") << "30-71234567-1"
                                         << "propiaEnUso" << kEnUso;
        QTest::newRow("reference file in use") << "30-71234567-1"
                                               << "sistemaEnUso" << kEnUso;
    }

    void failuresAsTheUserMeetsThem() {
        QFETCH(QString, cuit);
        QFETCH(QString, setup);
        QFETCH(QString, message);
        TestProgramDir dir;
        QVERIFY(dir.isValid());
        // Declared at function scope so a started sqlite3 keeps its lock through the whole start
        // attempt, until its input is closed at 784.
        QProcess holder;
        if (setup == QLatin1String("sinSistema")) QFile::remove(dir.path("Sistema.db"));
        if (setup == QLatin1String("hostIlegible")) {
            // root ignores file permissions, so the unreadable case cannot be produced.
            if (::geteuid() == 0) QSKIP("root reads unreadable files");
            // The host file kovo.db sits in the parent of the program folder; removing every
            // permission makes it unopenable.
            QVERIFY(QFile::setPermissions(dir.programDir() + "/../kovo.db", QFileDevice::Permissions()));
        }
        if (setup == QLatin1String("sistemaDanado")) {
            QFile f(dir.path("Sistema.db"));
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // 4096 bytes of 'x' replace the reference file, so it no longer reads as a database.
            f.write(QByteArray(4096, 'x'));
        }
        if (setup.endsWith(QLatin1String("EnUso"))) {
            // The own file exists only after a start, so one start runs and stops before the file
            // is locked.
            if (setup == QLatin1String("propiaEnUso")) {
                QVERIFY(startProgramIn(dir));
                stopProgram();
            }
            // The sqlite3 shell opens the file; BEGIN EXCLUSIVE holds it, and the SELECT's output,
            // awaited at 773, shows that the lock is already taken.
            holder.start(QStringLiteral("sqlite3"),
                         {dir.path(setup == QLatin1String("propiaEnUso") ? "TOLV2.db" : "Sistema.db")});
            QVERIFY(holder.waitForStarted());
            holder.write("BEGIN EXCLUSIVE;\nSELECT 'listo';\n");
            QVERIFY(holder.waitForReadyRead(5000));
        }
        ScopedScriptedMessages messages;
        Contribuyente c;
        // No callbacks are passed; the start must report failure.
        QVERIFY(!Arranque::secuenciaInicio({"tolv2", cuit}, c));
        QString esperado = message;
        // {padre} becomes the cleaned path of the program folder's parent, {programa} the program
        // folder itself.
        esperado.replace("{padre}", QDir::cleanPath(dir.programDir() + "/..")).replace("{programa}", dir.programDir());
        // Exactly one message, with the exact text.
        QCOMPARE(messages->texts(), QStringList{esperado});
        QVERIFY(!general::OwnSession().isOpen());
        QVERIFY(!general::ReferenceSession().isOpen());
        // The host session is checked only for rows with no setup and a non-empty CUIT: the
        // unknown, quoted and undashed CUITs.
        if (setup.isEmpty() && !cuit.isEmpty()) QVERIFY(!general::HostSession().isOpen());
        // Closing its input ends the sqlite3 shell and with it the exclusive lock; for rows that
        // started no process these calls do nothing.
        holder.closeWriteChannel();
        holder.waitForFinished();
    }

    void init() {
        // A query left on a closed connection is a fault wherever it happens.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("still in use")));
    }

    // What a power cut, a killed copy or a disk from another machine leaves in the lock file.
    void folderLockStates_data() {
        QTest::addColumn<QString>("estado");
        // tomada is whether tomoCarpeta is expected to take the lock.
        QTest::addColumn<bool>("tomada");
        QTest::newRow("no lock") << "ninguno" << true;
        QTest::newRow("live owner") << "vivo" << false;
        QTest::newRow("live owner, file emptied") << "vivoVaciado" << false;
        QTest::newRow("dead owner") << "muerto" << true;
        QTest::newRow("empty") << "vacio" << true;
        QTest::newRow("garbage") << "basura" << true;
        QTest::newRow("other host") << "otraMaquina" << true;
    }

    void folderLockStates() {
        QFETCH(QString, estado);
        QFETCH(bool, tomada);
        TestProgramDir dir;
        const QString ruta = dir.path("tolv2.lock");
        const QByteArray host = QSysInfo::machineHostName().toUtf8();
        std::unique_ptr<QLockFile> otro;
        // A QLockFile in this same process holds the lock, so the owner is alive; vivoVaciado then
        // empties the file while that lock stays held.
        if (estado.startsWith(QLatin1String("vivo"))) {
            otro = std::make_unique<QLockFile>(ruta);
            QVERIFY(otro->tryLock(0));
            if (estado == QLatin1String("vivoVaciado")) QVERIFY(QFile::resize(ruta, 0));
        }
        if (estado == QLatin1String("muerto"))
            QVERIFY(escribo(ruta, QByteArray::number(pidTerminado()) + "\ntolv2\n" + host + "\n" +
                                      QSysInfo::machineUniqueId() + "\n" + QSysInfo::bootUniqueId() + "\n"));
        if (estado == QLatin1String("vacio")) QVERIFY(escribo(ruta, {}));
        // The length is passed explicitly so all ten bytes are kept whatever they contain.
        if (estado == QLatin1String("basura")) QVERIFY(escribo(ruta, QByteArray("\x7f\x01 12ab\xff\n\n", 10)));
        if (estado == QLatin1String("otraMaquina"))
            QVERIFY(escribo(ruta, QByteArray::number(QCoreApplication::applicationPid()) + "\ntolv2\notra-maquina\n"));
        // Taken before the attempt so a refused lock can be shown to have left the file untouched
        // at 836.
        const QByteArray antes = huella(ruta);

        const auto lock = Arranque::tomoCarpeta();
        QCOMPARE(lock != nullptr, tomada);
        if (tomada) {
            QVERIFY(lock->isLocked());
            qint64 pid = 0;
            QString h, app;
            QVERIFY(lock->getLockInfo(&pid, &h, &app));
            // A taken lock names this test process as its owner.
            QCOMPARE(pid, QCoreApplication::applicationPid());
        } else {
            QCOMPARE(huella(ruta), antes);
        }
    }

    // The own database as a first start cut short, a clumsy copy or a read-only file leave it.
    void ownDatabaseStates_data() {
        QTest::addColumn<QString>("estado");
        // The start must succeed and leave the own tables in place when the message is empty.
        QTest::addColumn<QString>("mensaje"); // empty: the start-up goes on
        QTest::newRow("missing") << "falta"
                                 << "";
        QTest::newRow("0 bytes") << "vacia"
                                 << "";
        QTest::newRow("rolled back to no tables") << "sinTablas"
                                                  << "";
        QTest::newRow("another program's database")
            << "ajena"
            << "Es una base de datos, pero no la de este sistema: le faltan las tablas DatosFirmante, ddjj";
        QTest::newRow("not a database") << "basura"
                                        << "El archivo no es una base de datos o está dañado.\nfile is not a database";
        QTest::newRow("read-only file") << "soloLectura"
                                        << "No se puede escribir en la base de datos: el archivo o su carpeta es de "
                                           "solo lectura.";
    }

    void ownDatabaseStates() {
        QFETCH(QString, estado);
        QFETCH(QString, mensaje);
        TestProgramDir dir;
        const QString propia = dir.path("TOLV2.db");
        if (estado == QLatin1String("vacia")) QVERIFY(escribo(propia, {}));
        // Opening the file and setting user_version makes a database with no tables.
        if (estado == QLatin1String("sinTablas")) QVERIFY(sqlEn(propia, {"PRAGMA user_version=7"}));
        if (estado == QLatin1String("ajena"))
            QVERIFY(sqlEn(propia, {"CREATE TABLE agenda (nombre TEXT)", "INSERT INTO agenda VALUES ('Ana')"}));
        if (estado == QLatin1String("basura")) QVERIFY(escribo(propia, QByteArray(3000, 'z')));
        // A real own database is made first, then left readable by its owner only.
        if (estado == QLatin1String("soloLectura")) {
            if (::geteuid() == 0) QSKIP("root writes into read-only files");
            QVERIFY(startProgramIn(dir));
            stopProgram();
            QVERIFY(QFile::setPermissions(propia, QFileDevice::ReadOwner));
        }
        const QByteArray antes = huella(propia);

        ScopedScriptedMessages messages;
        Contribuyente c;
        const bool ok = Arranque::secuenciaInicio({"tolv2", "30-71234567-1"}, c);
        if (mensaje.isEmpty()) {
            QVERIFY(ok);
            QCOMPARE(messages->texts(), QStringList());
            // Consumo exists after a successful start whatever state the file was in.
            QVERIFY(general::OwnSession().tableExists(QStringLiteral("Consumo")));
            return;
        }
        QVERIFY(!ok);
        QCOMPARE(messages->texts().size(), 1);
        const QString texto = messages->last();
        // The message starts with a fixed header, the file's path and the reason for this row;
        // QVERIFY2 prints the real text when it does not match.
        QVERIFY2(texto.startsWith(QStringLiteral("No se pudo abrir la base de datos del sistema.\nArchivo: ") + propia +
                                  QLatin1Char('\n') + mensaje),
                 qPrintable(texto));
        QVERIFY(texto.endsWith(QStringLiteral("La aplicación se cerrará.")));
        // The file is somebody's data: never touched.
        QCOMPARE(huella(propia), antes);
        QVERIFY(!general::OwnSession().isOpen());
    }

    // A run killed during a generation or a compaction: the next start clears what it left, and only that.
    void leftoversOfKilledRunsGoAtTheNextStart() {
        // A complete start leaves TOLV2.db, whose hash at 920 must be unchanged at 937.
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        stopProgram();
        QTemporaryDir temporal;
        const QDir tmp(temporal.path());
        // The folder named with the ended process's id has the program's prefix and must go; the
        // one with this test's live id and the one with another prefix must stay.
        const QString muerta = tmp.filePath(QStringLiteral("tolv2-%1-aB3dE9").arg(pidTerminado()));
        const QString viva = tmp.filePath(QStringLiteral("tolv2-%1-Zz0yY1").arg(QCoreApplication::applicationPid()));
        const QString ajena = tmp.filePath(QStringLiteral("otro-%1-aB3dE9").arg(pidTerminado()));
        QTemporaryDir apuntada;
        QVERIFY(escribo(apuntada.filePath(QStringLiteral("importante.txt")), "datos"));
        // A link named like a dead run's folder points at another folder; the file it points to
        // must survive the cleanup.
        const QString enlace = tmp.filePath(QStringLiteral("tolv2-%1-LiNk01").arg(pidTerminado()));
        QVERIFY(QFile::link(apuntada.path(), enlace));
        for (const QString& carpeta : {muerta, viva, ajena}) {
            QVERIFY(QDir().mkpath(carpeta));
            QVERIFY(escribo(carpeta + QStringLiteral("/DJTOLV2.txt"), QByteArray(4096, '0')));
        }
        // Leftover compaction copies, with their journal and WAL files; each must be removed.
        const QStringList copias = {"TOLVcomp.db", "TOLVcomp.db-journal", "SistemaComp.db", "SistemaComp.db-wal"};
        for (const QString& c : copias)
            QVERIFY(escribo(dir.path(c), "copia"));
        const QByteArray propia = huella(dir.path("TOLV2.db"));

        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // TOLV2_HOME points the program at the test folder, and TMPDIR makes the cleanup search
        // the test's temporary folder.
        env.insert(QStringLiteral("TOLV2_HOME"), dir.programDir());
        env.insert(QStringLiteral("TMPDIR"), temporal.path());
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"), {QStringLiteral("30-71234567-1")});
        QVERIFY(cli.waitForFinished(60000));
        QCOMPARE(cli.exitCode(), 0);

        QVERIFY(!QFileInfo::exists(muerta));
        QVERIFY(QFileInfo::exists(viva + QStringLiteral("/DJTOLV2.txt")));
        QVERIFY(QFileInfo::exists(ajena));
        QVERIFY(QFileInfo::exists(apuntada.filePath(QStringLiteral("importante.txt"))));
        for (const QString& c : copias)
            QVERIFY2(!QFileInfo::exists(dir.path(c)), qPrintable(c));
        QCOMPARE(huella(dir.path("TOLV2.db")), propia);
    }

    void secondCopyIsRefusedByTheFolderLock() {
        TestProgramDir dir;
        // This test holds the folder lock, so the program started below sees another copy running.
        QLockFile first(dir.path("tolv2.lock"));
        QVERIFY(first.tryLock(0));
        QProcess second;
        second.setProgram(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"));
        second.setArguments({QStringLiteral("30-71234567-1")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLV2_HOME"), dir.programDir());
        second.setProcessEnvironment(env);
        second.start();
        QVERIFY(second.waitForFinished());
        QVERIFY(second.exitCode() != 0);
        QVERIFY(QString::fromUtf8(second.readAllStandardError())
                    .contains(QStringLiteral("La aplicación ya está abierta.")));
        // A refused copy stops before it creates the own database.
        QVERIFY(!QFile::exists(dir.path("TOLV2.db")));
    }

    // A folder the lock cannot be written into is not another copy running: the start goes on.
    void readOnlyFolderIsNotTakenForASecondCopy() {
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        stopProgram();
        // Reading and entering stay allowed, but no lock file can be created in the folder.
        QFile::setPermissions(dir.programDir(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QProcess cli;
        cli.setProgram(QStringLiteral(TEST_PROGRAM_DIR "/tolv2-cli"));
        cli.setArguments({QStringLiteral("30-71234567-1")});
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TOLV2_HOME"), dir.programDir());
        cli.setProcessEnvironment(env);
        cli.start();
        const bool finished = cli.waitForFinished();
        // Write permission comes back before any check, so the folder is writable again whichever
        // check fails.
        QFile::setPermissions(dir.programDir(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(finished);
        const QString errors = QString::fromUtf8(cli.readAllStandardError());
        QVERIFY2(!errors.contains(QStringLiteral("La aplicación ya está abierta.")), qPrintable(errors));
        QCOMPARE(cli.exitCode(), 0);
        // The taxpayer's name on standard output shows that the start went all the way through.
        QVERIFY(QString::fromUtf8(cli.readAllStandardOutput()).contains(QStringLiteral("DISTRIBUIDORA DEL SUR")));
    }
};

// Runs the tests under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestArranque)
#include "tst_arranque.moc"
