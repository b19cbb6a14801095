/*
 * Exercises backup, examination, restore and the daily rotating copy of the own database through
 * Respaldo, Restauracion and CopiaDiaria, each slot in a fresh program folder. A slot starts the
 * program in a TestProgramDir, seeds data with the fixtures, and stops the program before any
 * restore that needs the database closed; cleanup stops it again after every slot so no open
 * session reaches the next one. Results are checked on disk: names built from the fixed moment
 * kMomento, permission bits, the integrity check, and the mark set by marco and read back from a
 * file by marca. Settings are driven by environment variables that are set and unset around single
 * calls.
 */
#include "Fixtures.h"

#include "backup/CopiaDiaria.h"
#include "backup/Respaldo.h"
#include "backup/Restauracion.h"
#include "data/DbSession.h"
#include "data/GeneraBase.h"
#include "data/ProgramPaths.h"
#include "data/ScriptedMessageService.h"
#include "data/general.h"
#include "generation/DatosPrueba.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>

#include <sys/stat.h>

using namespace Fixtures;

namespace {
// Every call that names a file gets this moment, so names are predictable: it formats as
// 20250314-092653, giving TOLV2-respaldo-20250314-092653.db.
const QDateTime kMomento(QDate(2025, 3, 14), QTime(9, 26, 53));

// Masking with 07777 drops the file type bits and keeps rwx plus setuid, setgid and sticky; the
// result of stat is not checked, so on a missing file the zeroed struct yields 0.
mode_t permisos(const QString& path) {
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

// The first value of a query on the own session.
QVariant uno(const QString& sql) {
    // A query with no row gives a null QVariant, so a comparison against a value fails instead of
    // reading past the end.
    QSqlQuery q = general::OwnSession().query(sql);
    return q.next() ? q.value(0) : QVariant();
}

// True only when the file opened truncated and every byte was written; an empty array writes zero
// bytes and still counts as success, which the empty-file case depends on.
bool escribo(const QString& path, const QByteArray& datos) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(datos) == datos.size();
}
} // namespace

// Backups of the own database and their restore, through the logic the screens and the batch command share.
class TestRespaldo : public QObject {
    Q_OBJECT
private slots:
    // Runs after each slot, including ones that failed or skipped midway, so the next
    // startProgramIn begins with no program running.
    void cleanup() { stopProgram(); }

    // A first backup is checked for its name, its progress reports, its mark, its integrity, its
    // 0600 mode, and a folder holding nothing else. A second backup in the same second must get a
    // -2 suffix and leave the first untouched. examino must read back one declaration, the current
    // schema version and the moment.
    void backupIsAConsistentCheckedPrivateCopy() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        marco(QStringLiteral("original"));
        relleno(6); // several steps of the online copy
        const QString carpeta = dir.path(QStringLiteral("copias/nuevas"));
        QList<QPair<qint64, qint64>> pasos;
        Avisos a;
        // Only reports with a positive total are kept; the last kept one must have done equal to
        // total, showing the copy reported reaching its end.
        a.progreso = [&](qint64 h, qint64 t) {
            if (t > 0) pasos.append({h, t});
        };
        const Respaldo::Resultado r = Respaldo::hago(general::OwnSession(), carpeta, a, kMomento);
        QVERIFY2(r.ok, qPrintable(r.error));
        // kMomento, 2025-03-14 09:26:53, becomes the stamp 20250314-092653 in the name.
        QCOMPARE(r.archivo, carpeta + QStringLiteral("/TOLV2-respaldo-20250314-092653.db"));
        QVERIFY(pasos.size() > 1);
        QCOMPARE(pasos.last().first, pasos.last().second);
        QCOMPARE(marca(r.archivo), QStringLiteral("original"));
        QCOMPARE(integridad(r.archivo), QStringLiteral("ok"));
        // 0600: readable and writable by the owner only.
        QCOMPARE(permisos(r.archivo), mode_t(0600));
        // No temporary or partial file may remain beside the finished copy.
        QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList{QFileInfo(r.archivo).fileName()});

        // The same second again: a suffix, never a file replaced.
        const QByteArray primera = huella(r.archivo);
        // Empty Avisos: no progress, stage or cancel callbacks.
        const Respaldo::Resultado r2 = Respaldo::hago(general::OwnSession(), carpeta, {}, kMomento);
        QVERIFY(r2.ok);
        QCOMPARE(QFileInfo(r2.archivo).fileName(), QStringLiteral("TOLV2-respaldo-20250314-092653-2.db"));
        // The first file's fingerprint is unchanged, so the second run never wrote over it.
        QCOMPARE(huella(r.archivo), primera);

        const Restauracion::Examen e = Restauracion::examino(r.archivo);
        QVERIFY2(e.valida, qPrintable(e.motivo));
        QCOMPARE(e.declaraciones, 1);
        QCOMPARE(e.version, GeneraBase::kVersionEsquema);
        QCOMPARE(e.fecha, kMomento);
    }

    // A cancel callback that answers true at once must leave the target folder empty, hidden files
    // included, so no temporary file survives the cancel.
    void cancelledOrFailedBackupLeavesNothing() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        relleno(6);
        const QString carpeta = dir.path(QStringLiteral("copias"));
        Avisos a;
        a.cancelar = [] { return true; };
        Respaldo::Resultado r = Respaldo::hago(general::OwnSession(), carpeta, a, kMomento);
        QVERIFY(!r.ok);
        QVERIFY(r.cancelado);
        QCOMPARE(QDir(carpeta).entryList(QDir::Files | QDir::Hidden), QStringList());

        // A file where the folder should be.
        QVERIFY(escribo(dir.path(QStringLiteral("ocupado")), "x"));
        // The file ocupado stands where hago expects a folder.
        r = Respaldo::hago(general::OwnSession(), dir.path(QStringLiteral("ocupado")), {}, kMomento);
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("no es una carpeta")), qPrintable(r.error));
    }

    // A file system that fills up while the copy is written: a small tmpfs where this machine lets the test
    // mount one (the batch command's test injects a write failure instead, on any machine).
    void fullDiskLeavesNoCopy() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        relleno(3);
        const QString punto = dir.path(QStringLiteral("chico"));
        QVERIFY(QDir().mkpath(punto));
        // Mounting needs privileges; when mount fails the slot is skipped rather than failed.
        if (QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                                        QStringLiteral("-o"), QStringLiteral("size=1m"),
                                                        QStringLiteral("tmpfs"), punto}) != 0)
            QSKIP("no tmpfs can be mounted here");
        // The expected failure depends on relleno(3) making the copy larger than the 1 MB tmpfs.
        const Respaldo::Resultado r = Respaldo::hago(general::OwnSession(), punto, {}, kMomento);
        // Listed before unmounting, since after umount the path shows the underlying directory
        // instead of the tmpfs.
        const QStringList quedan = QDir(punto).entryList(QDir::Files | QDir::Hidden);
        QProcess::execute(QStringLiteral("umount"), {punto});
        QVERIFY(!r.ok);
        QVERIFY2(r.error.contains(QStringLiteral("espacio")) || r.error.contains(QStringLiteral("disco")),
                 qPrintable(r.error));
        QCOMPARE(quedan, QStringList());
    }

    // Each row names a way to spoil a good copy and a fragment the refusal reason must contain;
    // the damaged-page row has an empty fragment, so any non-empty reason passes.
    void examRefusesWhatIsNotAGoodCopy_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("missing") << "falta" << "No se encuentra el archivo";
        QTest::newRow("folder") << "carpeta" << "no es un archivo";
        QTest::newRow("text file") << "texto" << "no es una base de datos";
        QTest::newRow("empty file") << "vacio" << "no es una base de datos";
        QTest::newRow("foreign database") << "ajena" << "no la de este sistema: le faltan las tablas DatosFirmante";
        QTest::newRow("a column missing") << "columna" << "a la tabla Cliente le faltan las columnas Djc_CategIva";
        QTest::newRow("truncated copy") << "truncada" << "La copia está incompleta";
        QTest::newRow("newer version") << "nueva" << "versión más nueva del sistema (versión 99";
        QTest::newRow("damaged page") << "danada" << "";
    }
    void examRefusesWhatIsNotAGoodCopy() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        relleno(1);
        // A real backup is made once and then copied, so each case spoils its own copy.db while
        // the backup itself stays intact.
        const Respaldo::Resultado buena = Respaldo::hago(general::OwnSession(), dir.path("copias"), {}, kMomento);
        QVERIFY(buena.ok);
        stopProgram();
        QString archivo = dir.path(QStringLiteral("copia.db"));
        QVERIFY(QFile::copy(buena.archivo, archivo));
        // Opened only by the damage case; the truncate case's resize works on the closed file by
        // its name.
        QFile f(archivo);
        if (caso == QLatin1String("falta")) {
            // This case only points archivo at a name that does not exist; the copy.db made above
            // goes unused.
            archivo = dir.path(QStringLiteral("no-existe.db"));
        } else if (caso == QLatin1String("carpeta")) {
            archivo = dir.path(QStringLiteral("copias"));
        } else if (caso == QLatin1String("texto")) {
            QVERIFY(escribo(archivo, QByteArray("CUIT;nombre\n20123456786;Pérez\n").repeated(20)));
        } else if (caso == QLatin1String("vacio")) {
            QVERIFY(escribo(archivo, {}));
        } else if (caso == QLatin1String("ajena")) {
            // Removed first, so the database ejecutoEn works on holds just one unrelated table.
            QFile::remove(archivo);
            QVERIFY(ejecutoEn(archivo, QStringLiteral("CREATE TABLE clientes (id INTEGER, nombre TEXT)")));
        } else if (caso == QLatin1String("columna")) {
            QVERIFY(ejecutoEn(archivo, QStringLiteral("ALTER TABLE Cliente DROP COLUMN Djc_CategIva")));
        } else if (caso == QLatin1String("truncada")) {
            // Halving the size cuts the file partway through the database; the expected reason is
            // that the copy is incomplete.
            QVERIFY(f.resize(f.size() / 2));
        } else if (caso == QLatin1String("nueva")) {
            // A user_version of 99, above kVersionEsquema, must be refused with that number named
            // in the reason.
            QVERIFY(ejecutoEn(archivo, QStringLiteral("PRAGMA user_version = 99")));
        } else if (caso == QLatin1String("danada")) {
            // Garbage over a page in the middle of the filler's tree.
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Aimed three 4096-byte pages before the middle, so the single-byte overwrite lands
            // among the filler's data rather than at the start of the file.
            f.seek(f.size() / 2 - 4096 * 3);
            f.write(QByteArray(4096, '\x5a'));
            f.close();
        }
        const Restauracion::Examen e = Restauracion::examino(archivo);
        QVERIFY(!e.valida);
        // A reason must exist, and it must contain the row's fragment.
        QVERIFY2(!e.motivo.isEmpty() && e.motivo.contains(motivo), qPrintable(e.motivo));
    }

    // Every refusal leaves the own database and its folder exactly as they were.
    void refusedRestoreChangesNothing_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("not a database") << "texto";
        QTest::newRow("newer version") << "nueva";
        QTest::newRow("own database in use by another session") << "bloqueada";
        QTest::newRow("the file in use itself") << "misma";
    }
    void refusedRestoreChangesNothing() {
        QFETCH(QString, caso);
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        marco(QStringLiteral("actual"));
        const QString copia = dir.path(QStringLiteral("copia.db"));
        QVERIFY(QFile::copy(ProgramPaths::ownDatabase(), copia));
        // For bloqueada the own session stays open, so the restore must find the database in use;
        // every other case closes it, so only the copy's own fault can cause the refusal.
        if (caso == QLatin1String("texto")) QVERIFY(escribo(copia, "no soy una base"));
        if (caso == QLatin1String("nueva")) QVERIFY(ejecutoEn(copia, QStringLiteral("PRAGMA user_version = 7")));
        if (caso != QLatin1String("bloqueada")) general::OwnSession().Close();
        const QString base = ProgramPaths::ownDatabase();
        // The listing from contenido is compared before and after, so any difference the refusal
        // made to the folder shows.
        const QStringList antes = contenido(dir.programDir());
        const Restauracion::Resultado r =
            Restauracion::restauro(caso == QLatin1String("misma") ? base : copia, base, {}, kMomento);
        // For bloqueada the session was still open; closing it lets marca read the base
        // afterwards.
        general::OwnSession().Close();
        QVERIFY(!r.ok);
        QVERIFY(!r.error.isEmpty());
        if (caso == QLatin1String("bloqueada"))
            QVERIFY2(r.error.contains(QStringLiteral("Otra copia del sistema")), qPrintable(r.error));
        QCOMPARE(contenido(dir.programDir()), antes);
        QCOMPARE(marca(base), QStringLiteral("actual"));
    }

    // The backup carries the mark "de la copia", then the live database gets "de hoy" and a
    // declaration. After the restore, the previous database must sit beside the own one under
    // TOLV2-antes-de-restaurar plus the stamp, and the own one must carry the copy's mark and pass
    // integrity. The last stage reported must be reemplazada, with no .parcial file left behind.
    void restoreKeepsTheCurrentAndPutsTheCopy() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        marco(QStringLiteral("de la copia"));
        const Respaldo::Resultado copia = Respaldo::hago(general::OwnSession(), dir.path("copias"), {}, kMomento);
        QVERIFY(copia.ok);
        marco(QStringLiteral("de hoy"));
        DatosPrueba::agregoDeclaracion(DatosPrueba::clave());
        stopProgram();
        const QString base = ProgramPaths::ownDatabase();
        const mode_t modo = permisos(base);
        QStringList etapas;
        Avisos a;
        a.etapa = [&](const char* e) { etapas.append(QString::fromUtf8(e)); };
        const Restauracion::Resultado r = Restauracion::restauro(copia.archivo, base, a, kMomento);
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.anterior, dir.path(QStringLiteral("TOLV2-antes-de-restaurar-20250314-092653.db")));
        QCOMPARE(marca(r.anterior), QStringLiteral("de hoy"));
        QCOMPARE(marca(base), QStringLiteral("de la copia"));
        QCOMPARE(integridad(base), QStringLiteral("ok"));
        // The restored file must keep the mode the replaced database had.
        QCOMPARE(permisos(base), modo);
        QCOMPARE(etapas.last(), QStringLiteral("reemplazada"));
        QVERIFY(!QFileInfo::exists(base + QStringLiteral(".parcial")));
        // The restored database serves the next start, and the one kept aside can be brought back in turn.
        QVERIFY(startProgramIn(dir));
        // The declaration was added after the backup, so the restored database has none.
        QCOMPARE(uno(QStringLiteral("SELECT count(*) FROM ddjj")), QVariant(0));
        stopProgram();
        // A minute later, so the database kept aside this time gets the stamp 20250314-092753
        // instead of r.anterior's.
        QVERIFY(Restauracion::restauro(r.anterior, base, {}, kMomento.addSecs(60)).ok);
        QCOMPARE(marca(base), QStringLiteral("de hoy"));
    }

    // A copy made before the schema version was kept is upgraded as the start-up upgrades.
    void olderCopyIsUpgraded() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        stopProgram();
        const QString vieja = dir.path(QStringLiteral("vieja.db"));
        // baseAntigua writes a database in the old layout; examino must accept it and report
        // version 0.
        QVERIFY(baseAntigua(vieja));
        const Restauracion::Examen e = Restauracion::examino(vieja);
        QVERIFY2(e.valida, qPrintable(e.motivo));
        QCOMPARE(e.version, 0);
        const QByteArray viejaAntes = huella(vieja);
        // Any message shown during the restore is captured; none is expected.
        ScopedScriptedMessages messages;
        const Restauracion::Resultado r = Restauracion::restauro(vieja, ProgramPaths::ownDatabase());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(messages->texts(), QStringList());
        QCOMPARE(huella(vieja), viejaAntes); // the copy itself is only read
        // The upgrade is checked after a fresh start: a column the old layout lacked exists, the
        // version is current, and the firmante row from the old file survives.
        QVERIFY(startProgramIn(dir));
        DbSession& s = general::OwnSession();
        QVERIFY(s.tableColumns(QStringLiteral("Consumo")).contains(QStringLiteral("Djs_NroCelular")));
        QCOMPARE(GeneraBase::versionEsquema(s), GeneraBase::kVersionEsquema);
        QCOMPARE(uno(QStringLiteral("SELECT Fir_ApelliyNombre FROM DatosFirmante WHERE cuit = 1")),
                 QVariant(QStringLiteral("antigua")));
    }

    // A new computer: no own database yet, nothing to keep aside.
    void restoreWithoutACurrentDatabase() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        marco(QStringLiteral("traida"));
        const Respaldo::Resultado copia = Respaldo::hago(general::OwnSession(), dir.path("copias"), {}, kMomento);
        stopProgram();
        // With no own database there is nothing to keep aside, so anterior must come back empty.
        QVERIFY(QFile::remove(ProgramPaths::ownDatabase()));
        const Restauracion::Resultado r = Restauracion::restauro(copia.archivo, ProgramPaths::ownDatabase());
        QVERIFY2(r.ok, qPrintable(r.error));
        QCOMPARE(r.anterior, QString());
        QCOMPARE(marca(ProgramPaths::ownDatabase()), QStringLiteral("traida"));
    }

    // One copy at the first start of a day, the newest few kept; switched off by its setting.
    void dailyCopyAndRotation() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        // Once the program folder is set, the automatic folder is respaldos inside it.
        const QString carpeta = Respaldo::carpetaAutomatica();
        QCOMPARE(carpeta, dir.path(QStringLiteral("respaldos")));
        QVERIFY(QDir().mkpath(carpeta));
        // Nine older copies (one of them a second of the same moment), and a file that is no copy.
        for (int d = 1; d <= 8; ++d)
            QVERIFY(escribo(QStringLiteral("%1/TOLV2-respaldo-202503%2-080000.db").arg(carpeta).arg(d, 2, 10, QLatin1Char('0')), "x"));
        // A second copy of the 8th with the -2 suffix, and a file outside the name pattern that
        // rotation must leave alone.
        QVERIFY(escribo(carpeta + QStringLiteral("/TOLV2-respaldo-20250308-080000-2.db"), "x"));
        QVERIFY(escribo(carpeta + QStringLiteral("/notas.txt"), "mías"));
        ScopedScriptedMessages messages;
        // Adds the copy for 20250314-092653, ten copies in all; the expected list keeps the newest
        // seven, drops the 1st to the 3rd, and keeps notas.txt.
        QVERIFY(CopiaDiaria::hago(general::OwnSession(), carpeta, kMomento));
        QStringList quedan = QDir(carpeta).entryList(QDir::Files, QDir::Name);
        QCOMPARE(quedan, (QStringList{"TOLV2-respaldo-20250304-080000.db", "TOLV2-respaldo-20250305-080000.db",
                                      "TOLV2-respaldo-20250306-080000.db", "TOLV2-respaldo-20250307-080000.db",
                                      "TOLV2-respaldo-20250308-080000-2.db", "TOLV2-respaldo-20250308-080000.db",
                                      "TOLV2-respaldo-20250314-092653.db", "notas.txt"}));
        // copias lists newest first: index 0 is today's copy and index 1 the -2 copy of the 8th,
        // which ranks above the unsuffixed one of the same moment.
        QCOMPARE(CopiaDiaria::copias(carpeta).value(1), carpeta + QStringLiteral("/TOLV2-respaldo-20250308-080000-2.db"));
        // Later the same day: nothing more.
        QVERIFY(CopiaDiaria::hago(general::OwnSession(), carpeta, kMomento.addSecs(3600)));
        QCOMPARE(QDir(carpeta).entryList(QDir::Files, QDir::Name), quedan);
        // The next day, with three kept, and then switched off.
        qputenv("TOLV2_RESPALDOS_GUARDADOS", "3");
        QVERIFY(CopiaDiaria::hago(general::OwnSession(), carpeta, kMomento.addDays(1)));
        qunsetenv("TOLV2_RESPALDOS_GUARDADOS");
        QCOMPARE(CopiaDiaria::copias(carpeta).size(), 3);
        QCOMPARE(QFileInfo(CopiaDiaria::copias(carpeta).first()).fileName(),
                 QStringLiteral("TOLV2-respaldo-20250315-092653.db"));
        // With the automatic copy off, the call still reports success but adds nothing, so the
        // count stays three.
        qputenv("TOLV2_RESPALDO_AUTOMATICO", "no");
        QVERIFY(CopiaDiaria::hago(general::OwnSession(), carpeta, kMomento.addDays(2)));
        qunsetenv("TOLV2_RESPALDO_AUTOMATICO");
        QCOMPARE(CopiaDiaria::copias(carpeta).size(), 3);
        // None of these runs showed any message.
        QCOMPARE(messages->texts(), QStringList());
    }

    // The daily copy cannot be written (a file where its folder goes): said once, and the start goes on
    // with every older copy kept.
    void failedDailyCopyIsSaidOnceAndTheStartGoesOn() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        stopProgram();
        // A plain file named respaldos stands where the daily copy's folder goes.
        QVERIFY(escribo(dir.path(QStringLiteral("respaldos")), "no soy una carpeta"));
        ScopedScriptedMessages messages;
        QVERIFY(startProgramIn(dir));
        // Exactly one message during the start, and it is a warning.
        QCOMPARE(messages->entries.size(), 1);
        QCOMPARE(messages->entries.first().kind, QStringLiteral("warning"));
        QVERIFY2(messages->last().startsWith(QStringLiteral("No se pudo hacer la copia de seguridad diaria")),
                 qPrintable(messages->last()));
        // The start still opened the own database despite the failed copy.
        QVERIFY(general::OwnSession().isOpen());
        stopProgram();
        // A working folder again: the next start makes the copy.
        QVERIFY(QFile::remove(dir.path(QStringLiteral("respaldos"))));
        // Cleared so the next start is judged only on its own messages.
        messages->clear();
        QVERIFY(startProgramIn(dir));
        QCOMPARE(messages->texts(), QStringList());
        // The daily copy is made in the now-working folder, and it is its first.
        QCOMPARE(CopiaDiaria::copias(dir.path(QStringLiteral("respaldos"))).size(), 1);
    }

    // The schema version must be current both for a database created at start and for an old one
    // written by baseAntigua, which the start upgrades.
    void schemaVersionIsWrittenAtCreationAndUpgrade() {
        TestProgramDir dir;
        QVERIFY(startProgramIn(dir));
        QCOMPARE(GeneraBase::versionEsquema(general::OwnSession()), GeneraBase::kVersionEsquema);
        stopProgram();
        QVERIFY(QFile::remove(ProgramPaths::ownDatabase()));
        QVERIFY(baseAntigua(ProgramPaths::ownDatabase()));
        QVERIFY(startProgramIn(dir));
        QCOMPARE(GeneraBase::versionEsquema(general::OwnSession()), GeneraBase::kVersionEsquema);
    }
};

// QTEST_GUILESS_MAIN runs the slots on a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRespaldo)
#include "tst_respaldo.moc"
