/*
 * Tests Entorno::instaloFuenteBarras, which looks for bar25IT.TTF in the program's sistema/Fonts
 * folder and registers it. A missing file, or one that is not a font, gives false and the
 * kSinFuente error. A real font copied under that name is registered without messages, and
 * registering it again adds no font family.
 */
#include "data/ScriptedMessageService.h"
#include "printing/EntornoFuentes.h"
#include "testsupport/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QTest>

namespace {
const QString kSinFuente = QStringLiteral(
    "No se encontró la fuente para imprimir el codigo de barras. Realice un backup del sistema, reinstale el mismo "
    "y vuelva a intentar la operación.");
// A system font used as the barcode file; the last part of the test is skipped where it is absent.
const QString kFixture = QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf");
} // namespace

class TestFuentes : public QObject {
    Q_OBJECT
private slots:
    void barcodeFontFromTheFontsFolder() {
        TestProgramDir dir;
        const QString destino = dir.path(QStringLiteral("sistema/Fonts/bar25IT.TTF"));
        QVERIFY(QFile::exists(dir.path(QStringLiteral("sistema/Fonts"))));
        ScopedScriptedMessages messages;

        // Missing: the message, and no printing.
        QVERIFY(!Entorno::instaloFuenteBarras());
        QCOMPARE(messages->texts(), QStringList{kSinFuente});
        QCOMPARE(messages->entries.first().kind, QStringLiteral("error"));
        // Cleared so the next step's messages are checked on their own.
        messages->clear();

        // A file by that name that is no font is as good as none.
        QFile basura(destino);
        QVERIFY(basura.open(QIODevice::WriteOnly));
        basura.write("esto no es una fuente");
        basura.close();
        QVERIFY(!Entorno::instaloFuenteBarras());
        QCOMPARE(messages->texts(), QStringList{kSinFuente});
        messages->clear();
        // QFile::copy does not overwrite an existing file, so the garbage must be removed first.
        QVERIFY(QFile::remove(destino));

        if (!QFile::exists(kFixture)) QSKIP("no DejaVu font on this machine for the fixture");
        QVERIFY(QFile::copy(kFixture, destino));
        QVERIFY(Entorno::instaloFuenteBarras());
        QVERIFY(messages->entries.isEmpty());
        QVERIFY(QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono")));
        // Registering again neither fails nor adds the font twice.
        const int familias = QFontDatabase::families().size();
        // agregoFuente returns 1 for this file; afterwards the family count is unchanged.
        QCOMPARE(Entorno::agregoFuente(QStringLiteral("bar25IT.TTF")), 1);
        QVERIFY(Entorno::instaloFuenteBarras());
        QCOMPARE(QFontDatabase::families().size(), familias);
    }
};

QTEST_MAIN(TestFuentes)
#include "tst_fuentes.moc"
