#include "Pantallas.h"

#include "../generation/DatosPrueba.h"
#include "data/UiHelper.h"
#include "declarations/frmListaDDJJ.h"
#include "entry/frmDatosFir.h"
#include "widgets/MarcoFoco.h"
#include "widgets/UiHelperForms.h"

#include "data/ScriptedMessageService.h"
#include "testsupport/TestEnv.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QSqlQueryModel>
#include <QTest>
#include <QTreeWidget>
#include <QTimer>
#include <QScopeGuard>
#include <QDialog>

// What every screen shares: it fits a 1024x768 screen and lies inside the visible area, the first focus is
// where the clerk starts, Enter from a field presses the main button and Escape the cancel or exit button.
class TestPantallas : public QObject {
    Q_OBJECT
    // The screen built and shown on the offscreen screen; null when it never came up.
    static std::unique_ptr<QWidget> muestro(const Pantallas::Pantalla& p) {
        std::unique_ptr<QWidget> w(p.crear());
        w->show();
        if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
        return w;
    }
    // The same, made the active window as the desktop makes a newly opened one.
    static std::unique_ptr<QWidget> muestroActiva(const Pantallas::Pantalla& p) {
        std::unique_ptr<QWidget> w = muestro(p);
        if (!w) return nullptr;
        QApplication::setActiveWindow(w.get());
        QTest::qWait(50);
        return w;
    }

private slots:
    void initTestCase() {
        QVERIFY(startProgramIn(m_dir));
        Pantallas::preparoDatos();
    }
    void cleanupTestCase() { stopProgram(); }

    void comportamientoComun_data() {
        QTest::addColumn<int>("indice");
        for (int i = 0; i < Pantallas::todas().size(); ++i)
            QTest::newRow(qPrintable(Pantallas::todas().at(i).nombre)) << i;
    }

    void comportamientoComun() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        ScopedScriptedMessages messages;
        const std::unique_ptr<QWidget> w = muestroActiva(p);
        QVERIFY(w);

        const QRect area = w->screen()->availableGeometry();
        QVERIFY2(w->frameGeometry().width() <= 1024 && w->frameGeometry().height() <= 768,
                 qPrintable(QStringLiteral("%1x%2").arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
        QVERIFY(area.contains(w->frameGeometry()));

        if (!p.primerFoco.isEmpty()) {
            QWidget* foco = QApplication::focusWidget();
            QCOMPARE(foco ? foco->objectName() : QString(), p.primerFoco);
        }
        // Enter from the first editable field (or the focused button) presses the main button.
        if (!p.botonEnter.isEmpty()) {
            auto* b = w->findChild<QAbstractButton*>(p.botonEnter);
            QVERIFY(b);
            QSignalSpy pulsado(b, &QAbstractButton::clicked);
            QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
            QTest::keyClick(foco, Qt::Key_Return);
            QCOMPARE(pulsado.count(), 1);
        }
    }

    // Every button of a bar says what it does in full words to a mouse hover and a screen reader: a short
    // caption ("Dis", "Agre", "SprItem") or a picture alone is explained.
    void botonesExplicados_data() { comportamientoComun_data(); }
    void botonesExplicados() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        std::unique_ptr<QWidget> w(p.crear());
        QStringList sinExplicar;
        static const QRegularExpression corta(QStringLiteral("^[A-Za-zÁÉÍÓÚáéíóú]{1,4}\\.?$|^[A-Z][a-z]+[A-Z]"));
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            // The screens' own buttons; Qt's inner ones (a table's corner, a tab bar's arrows) are not ours.
            if (qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b) || b->objectName().isEmpty() ||
                b->objectName().startsWith(QLatin1String("qt_")) || b->objectName().startsWith(QLatin1String("Scroll")))
                continue;
            const QString texto = QString(b->text()).remove(QLatin1Char('&')).trimmed();
            const bool explicar = texto.isEmpty() || corta.match(texto).hasMatch();
            if (!explicar) continue;
            if (b->toolTip().isEmpty() || b->toolTip() == texto || b->accessibleName().isEmpty() ||
                b->accessibleName() == texto)
                sinExplicar << b->objectName() + QStringLiteral(" \"") + texto + QLatin1Char('"');
        }
        QVERIFY2(sinExplicar.isEmpty(), qPrintable(p.nombre + ": " + sinExplicar.join(QStringLiteral(", "))));
    }

    // A drop-down list with nothing chosen, opened with Alt+↓: the first ↓ takes the first entry, as the clerk
    // sees it, not the second.
    void listaSinElegidaTomaLaPrimera() {
        ScopedScriptedMessages messages;
        frmDatosFir w(contribuyentePrueba());
        w.show();
        QApplication::setActiveWindow(&w);
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdMant_1")), Qt::LeftButton); // Modificar
        auto* tipo = w.findChild<QComboBox*>(QStringLiteral("cboTipoDoc"));
        QVERIFY(tipo && tipo->isEnabled() && tipo->count() > 1);
        tipo->setCurrentIndex(-1);
        tipo->setFocus();
        QTest::keyClick(tipo, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(tipo->view()->isVisible());
        QTest::keyClick(tipo->view(), Qt::Key_Down);
        QTest::keyClick(tipo->view(), Qt::Key_Return);
        QTRY_VERIFY(!tipo->view()->isVisible());
        QCOMPARE(tipo->currentIndex(), 0);
        // Opened again on an entry: ↓ goes on from it.
        QTest::keyClick(tipo, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(tipo->view()->isVisible());
        QTest::keyClick(tipo->view(), Qt::Key_Down);
        QTest::keyClick(tipo->view(), Qt::Key_Return);
        QTRY_VERIFY(!tipo->view()->isVisible());
        QCOMPARE(tipo->currentIndex(), 1);
    }

    void escapePulsaSalirOCancelar_data() { comportamientoComun_data(); }
    void escapePulsaSalirOCancelar() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        if (p.botonEscape.isEmpty()) QSKIP("Escape has no button on this screen");
        ScopedScriptedMessages messages;
        const std::unique_ptr<QWidget> w = muestro(p);
        QVERIFY(w);
        QApplication::setActiveWindow(w.get());
        auto* b = w->findChild<QAbstractButton*>(p.botonEscape);
        QVERIFY(b);
        QSignalSpy pulsado(b, &QAbstractButton::clicked);
        QWidget* foco = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QTest::keyClick(foco, Qt::Key_Escape);
        QCOMPARE(pulsado.count(), 1);
    }

    // The control with the focus is framed from the moment the screen opens, and at every Tab after: fields,
    // buttons, drop-down lists, lists, trees and grids alike.
    void focoVisible_data() { comportamientoComun_data(); }
    void focoVisible() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        ScopedScriptedMessages messages;
        const std::unique_ptr<QWidget> w = muestroActiva(p);
        QVERIFY(w);
        QStringList sinMarco;
        QSet<QWidget*> vistos;
        for (int paso = 0; paso < 60; ++paso) {
            QWidget* foco = QApplication::focusWidget();
            if (!foco || !w->isAncestorOf(foco)) break;
            QWidget* rodeado = MarcoFoco::rodeado(foco);
            if (vistos.contains(rodeado)) break;
            vistos.insert(rodeado);
            QFocusFrame* marco = nullptr;
            for (QFocusFrame* f : w->findChildren<QFocusFrame*>())
                if (f->widget() == rodeado) marco = f;
            // Round the control and whole: not cut off by the container it is drawn in.
            const bool visible = marco && marco->isVisible() &&
                                 QRect(marco->mapToGlobal(QPoint(0, 0)), marco->size())
                                     .contains(QRect(rodeado->mapToGlobal(QPoint(0, 0)), rodeado->size())) &&
                                 marco->parentWidget()->rect().contains(marco->geometry());
            if (!visible) sinMarco << rodeado->objectName() + QLatin1Char('/') + rodeado->metaObject()->className();
            QTest::keyClick(foco, Qt::Key_Tab);
        }
        QVERIFY2(!vistos.isEmpty() || p.primerFoco.isEmpty(), "the focus never came into the screen");
        QVERIFY2(sinMarco.isEmpty(), qPrintable(p.nombre + ": " + sinMarco.join(QStringLiteral(", "))));
    }

    // Back on the declaration list from a work screen, the first key counts, even where the desktop handed
    // the activation to another window when the work screen closed.
    void listaTomaTecladoAlVolver() {
        ScopedScriptedMessages messages;
        QWidget principal; // the main window a desktop may activate instead
        principal.setObjectName(QStringLiteral("principal"));
        principal.show();
        frmListaDDJJ lista(contribuyentePrueba());
        QVERIFY(lista.inicializar());
        lista.show();
        QApplication::setActiveWindow(&lista);
        QVERIFY(QTest::qWaitForWindowActive(&lista));
        auto* arbol = lista.findChild<QTreeWidget*>(QStringLiteral("tvwDatos"));
        QVERIFY(arbol);
        // The customers' branch of a declaration that has one (not of a fines one).
        auto* grilla = lista.findChild<QAbstractItemView*>(QStringLiteral("grdDatos"));
        QVERIFY(grilla);
        QTreeWidgetItem* nodo = nullptr;
        for (int fila = 0; fila < lista.modelo()->rowCount() && !nodo; ++fila) {
            grilla->setCurrentIndex(lista.modelo()->index(fila, 0));
            for (int i = 0; arbol->topLevelItemCount() > 0 && i < arbol->topLevelItem(0)->childCount(); ++i)
                if (arbol->topLevelItem(0)->child(i)->data(0, frmListaDDJJ::kRolClave).toString().toLower() ==
                    QLatin1String("consu"))
                    nodo = arbol->topLevelItem(0)->child(i);
        }
        QVERIFY(nodo);
        arbol->setFocus();
        arbol->setCurrentItem(nodo);
        bool abierta = false;
        frmListaDDJJ::abrirClientes = [&](QWidget* parent, const QString&, const Declaracion&) {
            QDialog trabajo(parent);
            trabajo.setWindowModality(Qt::ApplicationModal);
            QTimer::singleShot(0, &trabajo, [&] { trabajo.accept(); });
            trabajo.exec();
            abierta = true;
            principal.activateWindow();
            QApplication::setActiveWindow(&principal);
        };
        auto sinHook = qScopeGuard([] { frmListaDDJJ::abrirClientes = nullptr; });
        QTest::keyClick(arbol, Qt::Key_Return);
        QVERIFY(abierta);
        QTRY_COMPARE(QApplication::activeWindow(), &lista);
        QWidget* foco = QApplication::focusWidget();
        QVERIFY(foco && lista.isAncestorOf(foco));
        QCOMPARE(foco, arbol);
        auto* salir = lista.findChild<QAbstractButton*>(QStringLiteral("cmdMant_6"));
        QVERIFY(salir);
        QSignalSpy pulsado(salir, &QAbstractButton::clicked);
        QTest::keyClick(foco, Qt::Key_Escape);
        QCOMPARE(pulsado.count(), 1);
    }

    // Tab leaves every grid instead of walking its cells.
    void tabSaleDeLasListas_data() { comportamientoComun_data(); }
    void tabSaleDeLasListas() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        ScopedScriptedMessages messages;
        const std::unique_ptr<QWidget> w = muestro(p);
        QVERIFY(w);
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            QVERIFY2(!v->tabKeyNavigation(), qPrintable(v->objectName()));
    }

    // A mode change (adding) keeps the window's size and the width of its lists.
    void unTamanioEnCadaModo_data() { comportamientoComun_data(); }
    void unTamanioEnCadaModo() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        if (p.botonModo.isEmpty()) QSKIP("no mode to change in place");
        ScopedScriptedMessages messages;
        const std::unique_ptr<QWidget> w = muestro(p);
        QVERIFY(w);
        auto* b = w->findChild<QAbstractButton*>(p.botonModo);
        QVERIFY(b);
        const QSize antes = w->size();
        QList<QPair<QAbstractItemView*, int>> listas;
        for (QAbstractItemView* v : w->findChildren<QAbstractItemView*>())
            if (v->isVisible()) listas.append({v, v->width()});
        // The bar's buttons share one width, so the bar keeps it whichever buttons the mode shows.
        const int anchoBoton = b->width();
        QWidget* barra = b->parentWidget();
        b->click();
        QTest::qWait(20);
        QCOMPARE(w->size(), antes);
        for (const auto& [v, ancho] : listas)
            QVERIFY2(v->width() == ancho, qPrintable(v->objectName()));
        for (QAbstractButton* otro : barra->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
            if (otro->isVisible() && !UiHelper::GetTagValue(UiHelper::tagOf(otro), QStringLiteral("ACC")).isEmpty())
                QVERIFY2(otro->width() == anchoBoton, qPrintable(otro->objectName()));
    }

    // Long work shows its progress bar without the window changing size.
    void barraSinCambiarTamanio_data() { comportamientoComun_data(); }
    void barraSinCambiarTamanio() {
        QFETCH(int, indice);
        const Pantallas::Pantalla& p = Pantallas::todas().at(indice);
        ScopedScriptedMessages messages;
        std::unique_ptr<QWidget> w(p.crear());
        auto* barra = w->findChild<QWidget*>(QStringLiteral("barraProg"));
        if (!barra) QSKIP("no progress bar");
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QSize antes = w->size();
        barra->show();
        QTest::qWait(20);
        QCOMPARE(w->size(), antes);
    }

    // The supply and billing tabs of the address screen line their fields up alike.
    void domiciliosAlineados() {
        ScopedScriptedMessages messages;
        const auto& todas = Pantallas::todas();
        const auto it = std::find_if(todas.begin(), todas.end(),
                                     [](const Pantallas::Pantalla& p) { return p.nombre == "Act_Domicilio"; });
        QVERIFY(it != todas.end());
        std::unique_ptr<QWidget> w(it->crear());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* pestanias = w->findChild<QTabWidget*>();
        QVERIFY(pestanias);
        const QStringList campos = {"VTB_Calle",     "VTB_NroCasa", "VTB_Ruta",      "VTB_Torre",
                                    "Cbo_Provincia", "Cbo_CPostal", "VTB_Localidad", "VTB_Mail"};
        QHash<QString, QRect> suministro;
        pestanias->setCurrentIndex(0);
        QTest::qWait(20);
        for (const QString& c : campos)
            suministro[c] = w->findChild<QWidget*>(c + "_0")->geometry();
        pestanias->setCurrentIndex(1);
        QTest::qWait(20);
        for (const QString& c : campos)
            QCOMPARE(w->findChild<QWidget*>(c + "_1")->geometry(), suministro[c]);
    }

    // The period list of the declaration list shows its longest period whole.
    void periodoEntero() {
        ScopedScriptedMessages messages;
        frmListaDDJJ w(contribuyentePrueba());
        QVERIFY(w.inicializar());
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* periodo = w.findChild<QComboBox*>(QStringLiteral("cboperiodo"));
        QVERIFY(periodo && periodo->count() > 0);
        int largo = 0;
        for (int i = 0; i < periodo->count(); ++i)
            largo = qMax(largo, periodo->fontMetrics().horizontalAdvance(periodo->itemText(i)));
        QStyleOptionComboBox opt;
        opt.initFrom(periodo);
        const QRect texto =
            periodo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, periodo);
        QVERIFY2(texto.width() >= largo, qPrintable(QStringLiteral("%1 < %2").arg(texto.width()).arg(largo)));
        QVERIFY(w.frameGeometry().width() <= 1024);
    }

private:
    TestProgramDir m_dir;
};

QTEST_MAIN(TestPantallas)
#include "tst_pantallas.moc"
