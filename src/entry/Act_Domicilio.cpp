/*
 * A dialog that shows and edits one stored address record of a declaration: a supply address tab
 * (index 0), a billing address tab (index 1) and consumption data below them. The constructor
 * wires both tabs through pestania(i), lines up their grids, then fills the combos and loads the
 * stored record under a wait cursor; a DbError there marks the load as failed, and Ejecutar then
 * returns without showing the dialog. Buttons named "Cmdmant_" send their ACC tag to accion, which
 * switches to editing state 3 and back through pongoEstado, validates with Domicilios::validoAlta,
 * saves and reloads. m_cargado keeps the focus-jump handlers quiet while loading; m_completando
 * and m_teclaBorrado drive the postal code autocompletion.
 */
#include "entry/Act_Domicilio.h"
#include "ui_Act_Domicilio.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "data/Validacion.h"
#include "data/general.h"
#include "entry/Clientes.h"
#include "entry/Localidades.h"
#include "widgets/Ayuda.h"
#include "widgets/FiltroTeclas.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QCompleter>
#include <QGridLayout>
#include <QKeyEvent>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

// m_servicio is the service type from the declaration key; it decides which tabs and which
// consumption fields are shown, and it filters the measure units.
Act_Domicilio::Act_Domicilio(const DeclarationKey& dj, double clave, double nro, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::Act_Domicilio>()), m_dj(dj), m_clave(clave), m_nro(nro),
      m_servicio(int(dj.tipoServ)) {
    ui->setupUi(this);
    setObjectName(QStringLiteral("Act_Domicilio"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // Both tabs get the same wiring; each lambda captures i so it acts only on its own tab's
    // widgets.
    for (int i = 0; i < 2; ++i) {
        const Pestania p = pestania(i);
        for (QLineEdit* e : {p.calle, p.km, p.torre, p.piso, p.depto, p.manzana, p.localidad, p.mail, p.observacion})
            FiltroTeclas::instalar(e, FiltroTeclas::Modo::Caracteres);
        for (QLineEdit* e : {p.numero, p.ruta, p.telPref, p.telNro, p.faxPref, p.faxNro})
            FiltroTeclas::instalar(e, FiltroTeclas::Modo::CaracteresDigitos);
        connect(p.provincia, &QComboBox::currentIndexChanged, this, [this, i] { alElegirProvincia(i); });
        connect(p.numero, &QLineEdit::textChanged, this, [this, i] { alCambiarNumero(i); });
        // A zero kilometre or telephone number is no value at all.
        for (QLineEdit* e : {p.km, p.telNro, p.faxNro})
            connect(e, &QLineEdit::textChanged, this, [e](const QString& t) {
                // Clearing inside textChanged fires the signal again with empty text, and the
                // isEmpty test ends that second call.
                if (!t.isEmpty() && Validacion::valorNumerico(t) == 0) e->clear();
            });
        // The combo's own completer is removed so that only autocompletoCombo completes the typed
        // code.
        p.cpostal->setCompleter(nullptr);
        // Every postal code has four digits: the box takes no more.
        p.cpostal->lineEdit()->setMaxLength(4);
        // The filter records Delete and Backspace for autocompletoCombo and swallows a leading
        // zero; see eventFilter.
        p.cpostal->lineEdit()->installEventFilter(this);
        connect(p.cpostal->lineEdit(), &QLineEdit::textEdited, this,
                [this, i](const QString& t) { alEditarCPostal(i, t); });
        // Wide enough for five digit characters plus a fixed margin.
        p.cpostal->setMinimumWidth(p.cpostal->fontMetrics().horizontalAdvance(QStringLiteral("99999")) + 40);
        // This must run before any province is chosen: it creates m_localidades[i], which
        // describoCodigos clears without checking for null.
        preparoBusqueda(i);
        p.calle->setMinimumWidth(p.calle->fontMetrics().horizontalAdvance(QString(30, QLatin1Char('N'))));
    }
    for (QLineEdit* e : {ui->Vtb_Partido, ui->Vtb_Partida, ui->Vtb_Digito})
        FiltroTeclas::instalar(e, FiltroTeclas::Modo::CaracteresDigitos);
    // Integer digits as the masks give them: "#,###.#0" and "#,###,###,###.#0".
    FiltroTeclas::instalar(ui->txtMetros, FiltroTeclas::Modo::Numerico, 4, 2);
    FiltroTeclas::instalar(ui->txtCantidad, FiltroTeclas::Modo::Numerico, 10, 2);
    FiltroTeclas::instalar(ui->txtMonto, FiltroTeclas::Modo::Numerico, 10, 2);
    // Cellphone: up to 13 digits and no decimals, digits only.
    FiltroTeclas::instalar(ui->txtNroCelular, FiltroTeclas::Modo::Numerico, 13, 0)->setSoloDigitos(true);
    {
        // The amount box gets the tooltip background colour as its base colour, which sets it
        // apart from the other fields.
        QPalette p = ui->txtMonto->palette();
        p.setColor(QPalette::Base, p.color(QPalette::ToolTipBase));
        ui->txtMonto->setPalette(p);
    }
    // Example: typing "123" into the district gives three characters, all digits, with a nonzero
    // value, so focus moves on to the parcel. The m_cargado and hasFocus tests keep text set while
    // loading from moving focus.
    connect(ui->Vtb_Partido, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_cargado && ui->Vtb_Partido->hasFocus() && Validacion::valorNumerico(t) != 0 && t.size() == 3 &&
            general::soloDigitos(t) == t && !ui->Vtb_Partida->isHidden())
            UiHelper::FocusControl(ui->Vtb_Partida);
    });
    // Six digits in the parcel move focus to the check digit.
    connect(ui->Vtb_Partida, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (m_cargado && ui->Vtb_Partida->hasFocus() && t.size() == 6 && general::soloDigitos(t) == t)
            UiHelper::FocusControl(ui->Vtb_Digito);
    });
    // Ticking "no parcel" empties the three fields and turns them off; unticking turns them on
    // again only in editing state 3.
    connect(ui->chkNoPartida, &QCheckBox::toggled, this, [this](bool tildado) {
        for (QLineEdit* e : {ui->Vtb_Partido, ui->Vtb_Partida, ui->Vtb_Digito}) {
            if (tildado) e->clear();
            e->setEnabled(!tildado && m_estado == 3);
        }
        UiHelper::ApplyReadOnlyLook(this);
    });
    connect(ui->chkNoMetros, &QCheckBox::toggled, this, [this](bool tildado) {
        if (tildado) ui->txtMetros->clear();
        ui->txtMetros->setEnabled(!tildado && m_estado == 3);
        UiHelper::ApplyReadOnlyLook(this);
    });

    // Each maintenance button runs accion with the ACC value of its tag, so one dispatcher serves
    // every button.
    const auto botones = findChildren<QPushButton*>();
    for (QPushButton* b : botones) {
        if (!b->objectName().startsWith(QLatin1String("Cmdmant_"))) continue;
        connect(b, &QPushButton::clicked, this,
                [this, b] { accion(UiHelper::GetTagValue(UiHelper::tagOf(b), QStringLiteral("ACC"))); });
    }
    // The help topic is chosen by the tab: 10 for the first tab, 11 for the second, and so on.
    connect(new QShortcut(QKeySequence::HelpContents, this), &QShortcut::activated, this,
            [this] { Ayuda::mostrar(this, 10 + ui->SSTab->currentIndex()); });
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("O"), QStringLiteral("S")}, {QStringLiteral("C"), QStringLiteral("S")});
    // Both address tabs line their fields up alike, so switching tabs moves nothing: each column is as wide as
    // the wider of the two, and the shorter billing tab keeps its rows together at the top.
    QGridLayout* rejillas[] = {ui->layoutDomicilio_0, ui->layoutDomicilio_1};
    // Each column's minimum width is the widest single-column item in either grid. Example: if
    // column 1 holds items 120 px wide on one tab and 180 px wide on the other, both grids get
    // 180; items spanning several columns are ignored so that they don't widen a single column.
    const int columnas = qMax(rejillas[0]->columnCount(), rejillas[1]->columnCount());
    for (int c = 0; c < columnas; ++c) {
        int ancho = 0;
        for (QGridLayout* g : rejillas) {
            for (int i = 0; i < g->count(); ++i) {
                int fila, columna, filas, cols;
                g->getItemPosition(i, &fila, &columna, &filas, &cols);
                if (columna == c && cols == 1) ancho = qMax(ancho, g->itemAt(i)->sizeHint().width());
            }
        }
        for (QGridLayout* g : rejillas)
            g->setColumnMinimumWidth(c, ancho);
    }
    // The stretch holds the billing rows at the top of their tab.
    ui->layout_tabFacturacion->addStretch(1);

    // Order matters: visibility is set first, the combos are filled before the data, because the
    // data picks its combo rows with FindComboItem.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        configuroConsumo();
        // For the mobile service only the billing address exists, so the supply tab is hidden.
        if (m_servicio == Domicilios::kMovil) {
            ui->SSTab->setTabVisible(0, false);
            ui->SSTab->setCurrentIndex(1);
        }
        cargoCombos();
        cargoDatosDomicilio();
        CargoDatosConsumo();
        m_cargado = true;
    } catch (const DbError& e) {
        // The failure is recorded, and Ejecutar checks cargaFallida() before showing anything.
        m_falloCarga = true;
        msg().ShowError(e.description, nullptr, QStringLiteral("Error"));
    }
    QApplication::restoreOverrideCursor();
    // The size is fixed once the contents are known, so the dialog cannot be resized.
    adjustSize();
    setFixedSize(size());
}

Act_Domicilio::~Act_Domicilio() = default;

// Builds the dialog on the stack, shows it modally and returns when it closes; nothing is shown
// when loading failed.
void Act_Domicilio::Ejecutar(QWidget* FrmActual, const DeclarationKey& dj, double clave, double nro) {
    Act_Domicilio form(dj, clave, nro, FrmActual);
    if (form.cargaFallida()) {
        QApplication::processEvents();
        return;
    }
    QApplication::processEvents();
    // Modal before it is shown: exec() on a window already shown leaves the screens behind usable.
    form.setWindowModality(Qt::ApplicationModal);
    form.show();
    general::ubicoFormulario(&form, 2, 3);
    UiHelper::FirstFocus(&form, {QStringLiteral("A"), QStringLiteral("S")});
    form.exec();
}

// Maps a tab index to its widget set; 0 gives the supply tab and any other value gives the billing
// tab.
Act_Domicilio::Pestania Act_Domicilio::pestania(int i) const {
    if (i == 0)
        return {ui->VTB_Calle_0,  ui->VTB_NroCasa_0,   ui->VTB_Ruta_0,    ui->VTB_Km_0,        ui->VTB_Torre_0,
                ui->VTB_Piso_0,   ui->VTB_Depto_0,     ui->VTB_Manzana_0, ui->VTB_Localidad_0, ui->VTB_TelPref_0,
                ui->VTB_TelNro_0, ui->VTB_FaxPref_0,   ui->VTB_FaxNro_0,  ui->VTB_Mail_0,      ui->Txt_Observacion_0,
                ui->Chk_SNro_0,   ui->Cbo_Provincia_0, ui->Cbo_CPostal_0};
    return {ui->VTB_Calle_1,  ui->VTB_NroCasa_1,   ui->VTB_Ruta_1,    ui->VTB_Km_1,        ui->VTB_Torre_1,
            ui->VTB_Piso_1,   ui->VTB_Depto_1,     ui->VTB_Manzana_1, ui->VTB_Localidad_1, ui->VTB_TelPref_1,
            ui->VTB_TelNro_1, ui->VTB_FaxPref_1,   ui->VTB_FaxNro_1,  ui->VTB_Mail_1,      ui->Txt_Observacion_1,
            ui->Chk_SNro_1,   ui->Cbo_Provincia_1, ui->Cbo_CPostal_1};
}

// Fills the lookup combos. Measure units come from the reference session and are filtered by the
// service; the rest come from the own session.
void Act_Domicilio::cargoCombos() {
    const DbSession& own = general::OwnSession();
    UiHelper::FillCombo(own, QStringLiteral("select * from tipoPrestacion order by idtipoprestacion"),
                        ui->cboTipoPrestacion, QStringLiteral("descrip"), QStringLiteral("idtipoprestacion"));
    UiHelper::FillCombo(own, QStringLiteral("select * from tipoconexion order by descrip"), ui->cbotipoConexion,
                        QStringLiteral("descrip"), QStringLiteral("idtipo"));
    UiHelper::FillCombo(general::ReferenceSession(),
                        QStringLiteral("select * from unidadmedida where IdTiposerv = ? order by descrip"),
                        ui->cboMedida, QStringLiteral("descrip"), QStringLiteral("idtipomedida"), {m_servicio});
    UiHelper::FillCombo(own, QStringLiteral("select * from facturacion order by descrip"), ui->cboFacturacion,
                        QStringLiteral("descrip"), QStringLiteral("idfacturacion"));
    // The supply address can only be in the province with code 2; the billing address anywhere.
    UiHelper::FillCombo(own, QStringLiteral("Select * From Provincias where codigo = 2"), ui->Cbo_Provincia_0,
                        QStringLiteral("Provincia"), QStringLiteral("Codigo"));
    UiHelper::FillCombo(own, QStringLiteral("Select * From Provincias Order by Provincia"), ui->Cbo_Provincia_1,
                        QStringLiteral("Provincia"), QStringLiteral("Codigo"));
}

// Services 1 to 3 show measure and quantity, only service 1 shows the connection type, and only
// the mobile service shows the cellphone.
void Act_Domicilio::configuroConsumo() {
    const bool medida = m_servicio >= 1 && m_servicio <= 3;
    for (QWidget* w : {static_cast<QWidget*>(ui->lblMedida), static_cast<QWidget*>(ui->cboMedida),
                       static_cast<QWidget*>(ui->lblCantidad), static_cast<QWidget*>(ui->txtCantidad)})
        w->setVisible(medida);
    ui->lblTipoConexion->setVisible(m_servicio == 1);
    ui->cbotipoConexion->setVisible(m_servicio == 1);
    ui->lblNroCelular->setVisible(m_servicio == Domicilios::kMovil);
    ui->txtNroCelular->setVisible(m_servicio == Domicilios::kMovil);
}

// Shows or hides the district, parcel and digit fields with their labels.
void Act_Domicilio::muestroPartida(bool mostrar) {
    for (QWidget* w : {static_cast<QWidget*>(ui->lblPartido), static_cast<QWidget*>(ui->Vtb_Partido),
                       static_cast<QWidget*>(ui->lblPartida), static_cast<QWidget*>(ui->Vtb_Partida),
                       static_cast<QWidget*>(ui->lblDigito), static_cast<QWidget*>(ui->Vtb_Digito)})
        w->setVisible(mostrar);
}

// On a province change the tab's postal code, town and town list are emptied first, so nothing
// from the old province stays. On the supply tab the parcel fields show only for province 2 and
// are emptied for any other province.
void Act_Domicilio::alElegirProvincia(int i) {
    const Pestania p = pestania(i);
    p.cpostal->clear();
    p.localidad->clear();
    if (m_localidades[i]) m_localidades[i]->clear();
    // A negative index means no province: the cleared fields are left as they are.
    if (p.provincia->currentIndex() < 0) return;
    const int codigo = UiHelper::ComboData(p.provincia).toInt();
    if (i == 0) {
        muestroPartida(codigo == 2);
        if (codigo != 2) {
            for (QLineEdit* e : {ui->Vtb_Partido, ui->Vtb_Partida, ui->Vtb_Digito})
                e->clear();
        }
    }
    // A DbError leaves the postal code list as FillCombo left it, and the towns are still looked
    // up.
    try {
        UiHelper::FillCombo(general::OwnSession(),
                            QStringLiteral("Select Distinct n_CPostal From CPostales INNER JOIN CPostal_lnk_Provincia "
                                           "ON CPostales.n_CPostal = CPostal_Lnk_Provincia.Id_CPostal Where "
                                           "Id_Provincia = ? order by n_CPostal"),
                            p.cpostal, QStringLiteral("n_CPostal"), QStringLiteral("n_CPostal"), {codigo});
    } catch (const DbError&) {
    }
    describoCodigos(i, codigo);
    // No code is picked after the refill, and the town stays empty until the user chooses one.
    p.cpostal->setEditText(QString());
    p.localidad->clear();
}

// Turns the postal code popup into a two-column tree, and gives the town box a completer over
// m_localidades[i]. The completer matches the town name stored at UserRole anywhere in the text
// and ignores case: typing "san" offers every town whose name contains "san".
void Act_Domicilio::preparoBusqueda(int i) {
    const Pestania p = pestania(i);
    // Two columns in the open list: the code (what the box holds) and its towns.
    auto* lista = new QTreeView(p.cpostal);
    lista->setHeaderHidden(true);
    lista->setRootIsDecorated(false);
    lista->setItemsExpandable(false);
    lista->setUniformRowHeights(true);
    lista->setAllColumnsShowFocus(true);
    lista->setTextElideMode(Qt::ElideRight);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.cpostal->setView(lista);
    const QFontMetrics fm(p.cpostal->font());
    lista->setMinimumWidth(fm.horizontalAdvance(QString(46, QLatin1Char('N'))));
    p.cpostal->setMaxVisibleItems(15);

    m_localidades[i] = new QStandardItemModel(this);
    auto* completador = new QCompleter(m_localidades[i], this);
    completador->setCaseSensitivity(Qt::CaseInsensitive);
    completador->setFilterMode(Qt::MatchContains);
    completador->setCompletionRole(Qt::UserRole);
    completador->setCompletionMode(QCompleter::PopupCompletion);
    completador->setMaxVisibleItems(12);
    p.localidad->setCompleter(completador);
    // Choosing a completion passes the town name (UserRole) and its postal code (UserRole + 1) to
    // eligoLocalidad.
    connect(completador, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            [this, i](const QModelIndex& elegido) {
                eligoLocalidad(i, elegido.data(Qt::UserRole).toString(), elegido.data(Qt::UserRole + 1).toInt());
            });
}

// Adds a second column to the postal code list with the towns of each code, and reloads the town
// completer for the province. Example: a row whose data is 1900 gets the towns stored for 1900, or
// an empty cell when the province has none for that code.
void Act_Domicilio::describoCodigos(int i, int provincia) {
    const Pestania p = pestania(i);
    auto* modelo = qobject_cast<QStandardItemModel*>(p.cpostal->model());
    m_localidades[i]->clear();
    // Without a standard item model no column can be added, and the completer stays empty.
    if (!modelo) return;
    try {
        QHash<int, QString> pueblos;
        for (const Localidades::Codigo& c : Localidades::codigosDeProvincia(general::ReferenceSession(), provincia))
            pueblos.insert(c.cpostal, c.localidades);
        modelo->setColumnCount(2);
        for (int r = 0; r < modelo->rowCount(); ++r) {
            auto* item = new QStandardItem(pueblos.value(p.cpostal->itemData(r).toInt()));
            item->setEditable(false);
            item->setToolTip(item->text());
            modelo->setItem(r, 1, item);
        }
        if (auto* lista = qobject_cast<QTreeView*>(p.cpostal->view())) {
            lista->setColumnHidden(1, false);
            // Column 1 is shown again, and column 0 is resized to fit the codes.
            lista->resizeColumnToContents(0);
        }
        for (const Localidades::Localidad& l :
             Localidades::localidadesDeProvincia(general::ReferenceSession(), provincia)) {
            // Shown with its code, inserted as the town alone.
            auto* item = new QStandardItem(l.nombre + QStringLiteral("  —  ") + QString::number(l.cpostal));
            item->setData(l.nombre, Qt::UserRole);
            item->setData(l.cpostal, Qt::UserRole + 1);
            m_localidades[i]->appendRow(item);
        }
    } catch (const DbError&) {
        // Without the towns the list still holds its codes.
    }
}

// Picks the chosen town's postal code in the list; a code not in the list (-1) leaves the combo as
// it was.
void Act_Domicilio::eligoLocalidad(int i, const QString& nombre, int cpostal) {
    const Pestania p = pestania(i);
    const int fila = UiHelper::FindComboItem(cpostal, p.cpostal);
    if (fila >= 0) p.cpostal->setCurrentIndex(fila);
    // The completer puts its text in after this signal; the town alone is what stays.
    QTimer::singleShot(0, p.localidad,
                       [campo = p.localidad, nombre] { campo->setText(nombre.left(campo->maxLength())); });
}

// A number above zero unticks "S/N" and turns it off. Otherwise "S/N" is turned on again right
// away only in editing state 3, and the tag is left with "Enabled=3;".
void Act_Domicilio::alCambiarNumero(int i) {
    const Pestania p = pestania(i);
    // A house number and "S/N" exclude each other.
    if (Validacion::valorNumerico(p.numero->text()) > 0) {
        p.sinNumero->setChecked(false);
        p.sinNumero->setEnabled(false);
        UiHelper::setTag(p.sinNumero, QStringLiteral("Enabled=;"));
    } else {
        UiHelper::setTag(p.sinNumero, QStringLiteral("Enabled=3;"));
        if (m_estado == 3) p.sinNumero->setEnabled(true);
    }
}

// Completes the typed prefix with the first matching item. Example: with items "1900" and "1901",
// typing "19" picks "1900" and selects "00", so the next key replaces the completed part. After
// Delete or Backspace nothing is completed, so the user can delete. With no match the index
// becomes -1 and the typed text stays.
void Act_Domicilio::autocompletoCombo(const QString& texto, QComboBox* combo, bool teclaBorrado) {
    if (teclaBorrado) return;
    if (!texto.isEmpty()) {
        for (int i = 0; i < combo->count(); ++i) {
            const QString item = combo->itemText(i);
            if (item.startsWith(texto, Qt::CaseInsensitive)) {
                combo->setCurrentIndex(i);
                combo->setEditText(item);
                combo->lineEdit()->setSelection(int(texto.size()), int(item.size() - texto.size()));
                return;
            }
        }
    }
    combo->setCurrentIndex(-1);
    combo->setEditText(texto);
}

void Act_Domicilio::alEditarCPostal(int i, const QString& texto) {
    // Guards against running again while this handler changes the combo itself.
    if (m_completando) return;
    m_completando = true;
    const Pestania p = pestania(i);
    autocompletoCombo(texto, p.cpostal, m_teclaBorrado[i]);
    m_teclaBorrado[i] = false;
    // The list keeps a selection only while the text is one of its codes.
    const int actual = p.cpostal->currentIndex();
    // When the text differs from the selected item, the exact code is looked up.
    // setCurrentIndex(-1) empties the edit text of an editable combo, so the typed text is put
    // back when there is no exact match.
    if (actual < 0 || p.cpostal->itemText(actual) != p.cpostal->currentText()) {
        const QString t = p.cpostal->currentText();
        const int exacto = p.cpostal->findText(t);
        p.cpostal->setCurrentIndex(exacto);
        if (exacto < 0) p.cpostal->setEditText(t);
    }
    // A text that is not a listed code also empties the town.
    if (p.cpostal->currentIndex() < 0) p.localidad->clear();
    m_completando = false;
}

// Sees only key presses on the postal code line edits. It records per tab whether the last key
// deleted, and consumes a "0" typed into an empty box; "10" is still possible because the box is
// no longer empty when its zero is typed.
bool Act_Domicilio::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        for (int i = 0; i < 2; ++i) {
            const Pestania p = pestania(i);
            if (watched != p.cpostal->lineEdit()) continue;
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Delete || k->key() == Qt::Key_Backspace) {
                m_teclaBorrado[i] = true;
            } else {
                m_teclaBorrado[i] = false;
                // A leading zero is no postal code.
                if (k->text() == QLatin1String("0") && p.cpostal->currentText().isEmpty()) return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Shows a stored address on tab i. The province comes before the postal code because the province
// change refills the code list; the town comes last because that change empties it.
void Act_Domicilio::muestroDireccion(int i, const Domicilios::Direccion& a) {
    const Pestania p = pestania(i);
    p.calle->setText(a.calle);
    p.sinNumero->setChecked(a.sinNumero);
    p.numero->setText(a.numero);
    p.ruta->setText(a.ruta);
    p.km->setText(a.km);
    p.torre->setText(a.torre);
    p.piso->setText(a.piso);
    p.depto->setText(a.depto);
    p.manzana->setText(a.manzana);
    p.telPref->setText(a.telPref);
    p.telNro->setText(a.telNro);
    p.faxPref->setText(a.faxPref);
    p.faxNro->setText(a.faxNro);
    p.mail->setText(a.email);
    p.observacion->setText(a.observacion);
    const int prov = UiHelper::FindComboItem(a.provincia, p.provincia);
    // If the stored province is already selected, setCurrentIndex emits no change, so the code
    // list is loaded here directly.
    if (prov == p.provincia->currentIndex()) alElegirProvincia(i);
    p.provincia->setCurrentIndex(prov);
    p.cpostal->setCurrentIndex(UiHelper::FindComboItem(a.cpostal, p.cpostal));
    p.localidad->setText(a.localidad);
}

// Loads both addresses, or only billing for the mobile service. m_cargado is held false meanwhile
// so the focus-jump handlers stay quiet, and it is then restored.
void Act_Domicilio::cargoDatosDomicilio() {
    const bool antes = m_cargado;
    m_cargado = false;
    const Domicilios::Guardado g = Domicilios::leoDomicilio(general::OwnSession(), m_dj, m_clave, m_nro);
    int estado = 1;
    // The state ends as the last tab looped over (billing) sets it: 0 when that tab has a stored
    // address, 1 when it has none. Example: supply stored and billing missing gives 1.
    for (int i : m_servicio == Domicilios::kMovil ? QList<int>{1} : QList<int>{0, 1}) {
        const bool hay = i == 0 ? g.haySum : g.hayFac;
        if (!hay) {
            UiHelper::ClearContainer(this,
                                     i == 0 ? QStringLiteral("Fme_Domicilio_0") : QStringLiteral("Fme_Domicilio_1"));
            pestania(i).provincia->setCurrentIndex(-1);
            pestania(i).cpostal->clear();
            estado = 1;
            continue;
        }
        muestroDireccion(i, i == 0 ? g.datos.sum : g.datos.fac);
        if (i == 0) {
            const Domicilios::Partida& pa = g.datos.partida;
            ui->chkNoPartida->setChecked(pa.noInforma);
            ui->Vtb_Partido->setText(pa.partido);
            ui->Vtb_Partida->setText(pa.partida);
            ui->Vtb_Digito->setText(pa.digito);
        }
        estado = 0;
    }
    pongoEstado(estado);
    m_cargado = antes;
}

// Reads the record again and fills the consumption fields; with no stored consumption it changes
// nothing.
void Act_Domicilio::CargoDatosConsumo() {
    const Domicilios::Guardado g = Domicilios::leoDomicilio(general::OwnSession(), m_dj, m_clave, m_nro);
    if (!g.hayConsumo) return;
    const Domicilios::Consumo& c = g.datos.consumo;
    ui->cboFacturacion->setCurrentIndex(UiHelper::FindComboItem(c.facturacion, ui->cboFacturacion));
    ui->cboTipoPrestacion->setCurrentIndex(UiHelper::FindComboItem(c.prestacion, ui->cboTipoPrestacion));
    ui->chkNoMetros->setChecked(c.sinMetros);
    ui->txtMetros->setText(c.metros);
    ui->cboMedida->setCurrentIndex(UiHelper::FindComboItem(c.medida, ui->cboMedida));
    ui->txtCantidad->setText(c.cantidad);
    ui->cbotipoConexion->setCurrentIndex(UiHelper::FindComboItem(c.conexion, ui->cbotipoConexion));
    ui->txtMonto->setText(c.monto);
    if (m_servicio == Domicilios::kMovil) {
        ui->txtNroCelular->setText(c.celular);
        // The stored cellphone is kept so validoAlta can tell an unchanged number from a new one.
        m_celularCargado = c.celular;
    }
    // The same state is applied again so the enabling of the fields follows the ticks just loaded.
    pongoEstado(m_estado);
}

// Applies the form mode; 3 is editing. The checkbox-dependent fields, the fixed supply province
// and the parcel visibility are set after ApplyFormMode so they are not overridden.
void Act_Domicilio::pongoEstado(int estado) {
    m_estado = estado;
    UiHelper::ApplyFormMode(this, estado);
    const bool editando = estado == 3;
    // What the ticked boxes turn off stays off while editing; the supply province cannot be changed.
    for (QLineEdit* e : {ui->Vtb_Partido, ui->Vtb_Partida, ui->Vtb_Digito})
        e->setEnabled(editando && !ui->chkNoPartida->isChecked());
    ui->txtMetros->setEnabled(editando && !ui->chkNoMetros->isChecked());
    ui->Cbo_Provincia_0->setEnabled(false);
    // The parcel shows for supply province 2, and also when no province is chosen.
    muestroPartida(UiHelper::ComboData(ui->Cbo_Provincia_0).toInt() == 2 || ui->Cbo_Provincia_0->currentIndex() < 0);
    UiHelper::ApplyReadOnlyLook(this);
}

void Act_Domicilio::limpioPantalla() {
    UiHelper::ClearContainer(this, QStringLiteral(";Fme_Domicilio_0;Fme_Domicilio_1;fmeConsumo;"));
}

// Collects both tabs and the consumption fields whatever the service is; the validation decides
// which of them count.
Domicilios::Datos Act_Domicilio::datosPantalla() const {
    Domicilios::Datos d;
    for (int i = 0; i < 2; ++i) {
        const Pestania p = pestania(i);
        Domicilios::Direccion& a = i == 0 ? d.sum : d.fac;
        a.calle = p.calle->text();
        a.numero = p.numero->text();
        a.sinNumero = p.sinNumero->isChecked();
        a.ruta = p.ruta->text();
        a.km = p.km->text();
        a.torre = p.torre->text();
        a.piso = p.piso->text();
        a.depto = p.depto->text();
        a.manzana = p.manzana->text();
        a.provincia = UiHelper::ComboData(p.provincia);
        // A postal code counts as chosen only when the text is one of the list's codes.
        const int cp = p.cpostal->currentIndex();
        // Example: with text "190" while the selected row reads "1900", no postal code is set.
        if (cp >= 0 && p.cpostal->itemText(cp) == p.cpostal->currentText()) a.cpostal = p.cpostal->itemData(cp);
        a.localidad = p.localidad->text();
        a.telPref = p.telPref->text();
        a.telNro = p.telNro->text();
        a.faxPref = p.faxPref->text();
        a.faxNro = p.faxNro->text();
        a.email = p.mail->text();
        a.observacion = p.observacion->text();
    }
    d.partida.partido = ui->Vtb_Partido->text();
    d.partida.partida = ui->Vtb_Partida->text();
    d.partida.digito = ui->Vtb_Digito->text();
    d.partida.noInforma = ui->chkNoPartida->isChecked();
    // Records whether the parcel was on screen, as province 2 requires.
    d.partida.visible = !ui->Vtb_Partido->isHidden();
    Domicilios::Consumo& c = d.consumo;
    c.facturacion = UiHelper::ComboData(ui->cboFacturacion);
    c.prestacion = UiHelper::ComboData(ui->cboTipoPrestacion);
    c.metros = ui->txtMetros->text();
    c.sinMetros = ui->chkNoMetros->isChecked();
    c.medida = UiHelper::ComboData(ui->cboMedida);
    c.cantidad = ui->txtCantidad->text();
    c.conexion = UiHelper::ComboData(ui->cbotipoConexion);
    c.monto = ui->txtMonto->text();
    c.celular = ui->txtNroCelular->text();
    return d;
}

// Maps a validation result to the widget to focus. Tab 1 is billing and any other value is supply;
// an unknown field gives nullptr.
QWidget* Act_Domicilio::campo(const Domicilios::Veredicto& v) const {
    using C = Domicilios::Campo;
    const Pestania p = pestania(v.pestania == 1 ? 1 : 0);
    switch (v.foco) {
    case C::Calle:
        return p.calle;
    case C::NroCasa:
        return p.numero;
    case C::Ruta:
        return p.ruta;
    case C::Km:
        return p.km;
    case C::Torre:
        return p.torre;
    case C::Piso:
        return p.piso;
    case C::Depto:
        return p.depto;
    case C::Manzana:
        return p.manzana;
    case C::CPostal:
        return p.cpostal;
    case C::Localidad:
        return p.localidad;
    case C::TelPref:
        return p.telPref;
    case C::TelNro:
        return p.telNro;
    case C::FaxPref:
        return p.faxPref;
    case C::FaxNro:
        return p.faxNro;
    case C::Mail:
        return p.mail;
    case C::Observacion:
        return p.observacion;
    case C::Partido:
        return ui->Vtb_Partido;
    case C::Partida:
        return ui->Vtb_Partida;
    case C::Digito:
        return ui->Vtb_Digito;
    case C::Facturacion:
        return ui->cboFacturacion;
    case C::TipoPrestacion:
        return ui->cboTipoPrestacion;
    case C::Metros:
        return ui->txtMetros;
    case C::Medida:
        return ui->cboMedida;
    case C::Cantidad:
        return ui->txtCantidad;
    case C::Conexion:
        return ui->cbotipoConexion;
    case C::Monto:
        return ui->txtMonto;
    case C::Celular:
        return ui->txtNroCelular;
    default:
        return nullptr;
    }
}

// Escape or closing the window cancels the edit while in state 3, and otherwise closes the dialog.
void Act_Domicilio::reject() {
    accion(m_estado == 3 ? QStringLiteral("C") : QStringLiteral("S"));
}

// Runs one action code: A adds, M edits, O validates and saves, E deletes, C cancels, S closes. A
// DbError from any of them is shown, and the screen stays as it was at that point.
void Act_Domicilio::accion(const QString& acc) {
    DbSession& s = general::OwnSession();
    try {
        if (acc == QLatin1String("A")) {
            // The state to return to after saving or cancelling.
            m_estadoAnterior = m_estado;
            pongoEstado(3);
            limpioPantalla();
            configuroConsumo();
            m_agregando = true;
            m_celularCargado.clear();
            // The first editable tab and street: billing for the mobile service, supply otherwise.
            ui->SSTab->setCurrentIndex(m_servicio == Domicilios::kMovil ? 1 : 0);
            ui->Chk_SNro_0->setChecked(false);
            ui->Chk_SNro_1->setChecked(false);
            UiHelper::FocusControl(m_servicio == Domicilios::kMovil ? ui->VTB_Calle_1 : ui->VTB_Calle_0);
        } else if (acc == QLatin1String("M")) {
            m_estadoAnterior = m_estado;
            pongoEstado(3);
            m_agregando = false;
            configuroConsumo();
            UiHelper::FocusControl(m_servicio == Domicilios::kMovil ? ui->VTB_Calle_1 : ui->VTB_Calle_0);
        } else if (acc == QLatin1String("O")) {
            // The validation is given a check that looks for the cellphone in this declaration's
            // other records in the database.
            const Domicilios::Datos d = datosPantalla();
            const Domicilios::Veredicto v =
                Domicilios::validoAlta(d, m_servicio, m_celularCargado, [this, &s](const QString& celular) {
                    return Domicilios::Es_Celu_Repetido(s, m_dj, m_clave, celular);
                });
            if (!v.ok) {
                // On failure the dialog switches to the failing tab, shows the message and focuses
                // the offending field.
                ui->SSTab->setCurrentIndex(v.pestania);
                QWidget* foco = campo(v);
                msg().ShowInfo(v.mensaje, foco);
                UiHelper::FocusControl(foco);
                return;
            }
            // guardoDomicilios may give the record a new number; m_nro takes it only once the save
            // succeeds.
            double nro = m_nro;
            if (!Domicilios::guardoDomicilios(s, m_dj, d, m_servicio, m_clave, nro, m_agregando)) {
                // A failed save leaves editing on, with focus on the street of the current tab.
                UiHelper::FocusControl(
                    campo({false, 0, QString(), ui->SSTab->currentIndex(), Domicilios::Campo::Calle}));
                return;
            }
            // The screen shows the number just written, in the state it had before the edit.
            m_nro = nro;
            m_agregando = false;
            cargoDatosDomicilio();
            CargoDatosConsumo();
            pongoEstado(m_estadoAnterior);
            UiHelper::FirstFocus(this, {QStringLiteral("A"), QStringLiteral("S")});
        } else if (acc == QLatin1String("E")) {
            // The only address of the record is never deleted.
            if (Domicilios::esUnicoDomicilio(Validacion::CantidadDomicilios(m_dj, m_clave), m_servicio)) {
                msg().ShowWarning(Domicilios::kUnicoDomicilio, nullptr, QStringLiteral("Atención"));
                return;
            }
            // After deleting, the screen is emptied and returns to state 1.
            if (Domicilios::borroDomicilio(s, m_dj, m_clave, m_nro)) {
                limpioPantalla();
                pongoEstado(1);
                configuroConsumo();
            }
        } else if (acc == QLatin1String("C")) {
            // Cancelling restores the earlier state and reloads the stored record over whatever
            // was typed.
            pongoEstado(m_estadoAnterior);
            m_agregando = false;
            // Nothing typed stays on screen: what is shown again is what is stored.
            limpioPantalla();
            cargoDatosDomicilio();
            CargoDatosConsumo();
        } else if (acc == QLatin1String("S")) {
            accept();
        }
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}
