/*
 * Runs a modal dialog that imports a text file of records for one declaration. It shows the import
 * design in a grid, lets the user type the Desde and Hasta positions of a fixed-width layout, and
 * hands the chosen file to a ProcesoImportacion built with the own and reference sessions. The
 * process reports back through the aviso, estado, progreso and cedo callbacks wired in the
 * constructor. m_estado moves through Seleccion, Configuracion, Lectura, Resultado, Visor and
 * Confirmacion, and closing, key filtering and log clicks all consult it. The staged rows in
 * ImportacionT are browsed one at a time by rowid, and a log line "Error en Registro N" leads to
 * the row whose NroLineas is N.
 */
#include "import/frmImportacion.h"
#include "ui_frmImportacion.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/Regional.h"
#include "data/Yield.h"
#include "data/general.h"
#include "import/ProcesoImportacion.h"
#include "widgets/Ayuda.h"
#include "widgets/DialogoArchivo.h"
#include "widgets/UiHelperForms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTextBlock>

#include <algorithm>

namespace {

// Help text comparing fixed-width and delimited files. It is written with \r\n breaks, which the
// constructor turns into plain newlines before showing it.
const QString kAyudaTipos = QStringLiteral(
    "ARCHIVO DE ANCHO FIJO: se llama así a aquellos archivos cuyos registros \r\ntienen todos la misma longitud; "
    "los campos que componen cada uno de estos \r\nregistros ocupan siempre la misma cantidad de posiciones, "
    "completando con \r\nespacios en el caso en que la longitud del dato del campo sea menor a la \r\ndefinida para "
    "el mismo.  \r\n \r\nARCHIVO DELIMITADO: se llama así a aquellos archivos donde cada registro \r\ntiene una "
    "longitud distinta; los campos que componen cada registro ocupan \r\nsólo la cantidad de posiciones reales del "
    "dato del campo, indicando el fin del \r\nmismo y el comienzo del siguiente mediante la inserción del carácter "
    "elegido \r\ncomo DELIMITADOR.\r\n");

const QColor kGris(0xC0, 0xC0, 0xC0);

// Converts a design width to pixels by integer division, so fractions are dropped: px(300) = 20
// and px(580) = 38.
int px(int twips) {
    return twips / 15;
}

// Prepares a read-only grid where only one cell can be selected, with centred, bold, grey headers.
// Calling it again resets the column count and labels, which lets verRegistros call it each time
// the viewer opens.
void encabezado(QTableWidget* g, const QStringList& titulos, const QList<int>& anchos) {
    g->setColumnCount(static_cast<int>(titulos.size()));
    g->setHorizontalHeaderLabels(titulos);
    g->verticalHeader()->setVisible(false);
    g->horizontalHeader()->setStyleSheet(QStringLiteral("QHeaderView::section { background-color: #C0C0C0; "
                                                        "font-weight: bold; }"));
    g->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    g->horizontalHeader()->setFixedHeight(px(300));
    // At least the header and a six-digit position must fit, whatever the font.
    const QFontMetrics fm(g->font());
    const int seisDigitos = fm.horizontalAdvance(QStringLiteral("999999")) + 12;
    for (int i = 0; i < anchos.size(); ++i) {
        QFont negrita = g->font();
        negrita.setBold(true);
        const int titulo = QFontMetrics(negrita).horizontalAdvance(titulos[i]) + 16;
        // Each width is the largest of three values: the converted width, the bold title width
        // plus 16, and, for columns after the first narrower than 1000, the six-digit width. For
        // example, "Long." at 580 gives 38 px, but if "999999" measures 42 px the column gets 54.
        // Column 6 at 7000 gives 466 px and gets no six-digit floor.
        g->setColumnWidth(i, std::max({px(anchos[i]), titulo, i > 0 && anchos[i] < 1000 ? seisDigitos : 0}));
        // A width of 0 hides the column, as with the viewer's untitled fourth column.
        g->setColumnHidden(i, anchos[i] == 0);
    }
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setSelectionBehavior(QAbstractItemView::SelectItems);
}

// Creates an item that the grid owns once setItem takes it. The default invalid colour leaves the
// foreground unset, so the palette colour applies.
QTableWidgetItem* celda(const QString& texto, bool negrita = false, const QColor& color = QColor()) {
    auto* it = new QTableWidgetItem(texto);
    if (negrita) {
        QFont f = it->font();
        f.setBold(true);
        it->setFont(f);
    }
    if (color.isValid()) it->setForeground(color);
    return it;
}

// A staged value as the viewer shows it: numbers in full digits with the program's decimal mark (never
// "4.2e+07"), texts without their end blanks, null as nothing.
QString datoLeido(const QVariant& v) {
    if (v.isNull()) return QString();
    if (v.typeId() == QMetaType::Double)
        return general::plainNumber(v.toDouble()).replace(QLatin1Char('.'), Regional::decimalSeparator());
    return v.toString().trimmed();
}

} // namespace

// The process gets the own session for staging, the reference session and the declaration key.
// Every result, viewer and progress widget starts hidden, so the dialog opens in the
// file-selection layout.
frmImportacion::frmImportacion(const Declaracion& declaracion, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmImportacion>()),
      m_proceso(
          std::make_unique<ProcesoImportacion>(general::OwnSession(), general::ReferenceSession(), declaracion.clave)) {
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    ui->fmeResultados->hide();
    ui->Fme_Ayuda->hide();
    ui->GrdResultado->hide();
    ui->Cmd_Atras->hide();
    ui->Cmd_Sgte->hide();
    ui->cmdResulAcep->hide();
    ui->lblImportar->hide();
    ui->cboImportar->hide();
    ui->lblEstado->hide();
    ui->barraProg->hide();
    // Progress is shown in thousandths so that large record counts fit the bar's int range.
    ui->barraProg->setRange(0, 1000);
    ui->StatusBar1->setSizeGripEnabled(false);
    ui->Txt_Monotributo->setPlainText(QString(kAyudaTipos).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ui->Cbo_TipoArch->addItems({QStringLiteral("Texto de Ancho Fijo"), QStringLiteral("Texto Delimitado")});
    ui->Cbo_Delimitador->addItems(
        {QStringLiteral(";"), QStringLiteral(","), QStringLiteral("''"), QStringLiteral("!")});
    ui->Cbo_Delimitador->setCurrentIndex(0);
    // The widths are in the design's units. The column order must match the indices llenoGrilla
    // writes and VerificoDisenio reads: concept in 1, length in 3, Desde in 4, Hasta in 5.
    encabezado(ui->grdDatos, {"N°", "Concepto", "Tipo de dato", "Long.", "Desde", "Hasta", "Observaciones"},
               {400, 3500, 1200, 580, 650, 650, 7000});
    // The grid itself is filtered so that digits typed into the position columns reach
    // tecladoGrilla.
    ui->grdDatos->installEventFilter(this);
    // Mouse tracking makes every move over these frames and viewports reach eventFilter, which
    // then hides the help frame.
    for (QWidget* w : {static_cast<QWidget*>(ui->fmeSelec), static_cast<QWidget*>(ui->fmeResultados),
                       static_cast<QWidget*>(ui->fmeFormato), static_cast<QWidget*>(ui->grdDatos->viewport()),
                       static_cast<QWidget*>(ui->GrdResultado->viewport())}) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // Called before the combo's signal is connected, so m_proceso->delimitado and the delimiter
    // widgets already match the initial file type.
    tipoArchivo();

    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("O"), QStringLiteral("cmdResulAcep"), QStringLiteral("cmdImportar")},
                        {QStringLiteral("C"), QStringLiteral("S")});
    // Each button is enabled only if its hook held a target when the dialog was built. The lambda
    // captures the hook's address, so a click calls whatever the hook holds at that moment.
    const std::pair<QPushButton*, const std::function<void(QWidget*)>*> ganchos[] = {
        {ui->cmdTablas, &imprimirTablas},
        {ui->cmdEstructura, &imprimirEstructura},
        {ui->cmdPP, &abrirPciaPartidos},
        {ui->cmdcPostal, &abrirCPostales}};
    for (const auto& [boton, gancho] : ganchos) {
        boton->setEnabled(static_cast<bool>(*gancho));
        connect(boton, &QPushButton::clicked, this, [this, gancho = gancho] { abro(*gancho); });
    }

    // Connected after the initial tipoArchivo call, so every later change of file type updates the
    // process flag again.
    connect(ui->Cbo_TipoArch, &QComboBox::currentIndexChanged, this, &frmImportacion::tipoArchivo);
    connect(ui->Img_Ayuda, &QToolButton::clicked, this, [this] { ui->Fme_Ayuda->setVisible(true); });
    connect(ui->cmdConfigurar, &QPushButton::clicked, this, &frmImportacion::configurar);
    // The fixed columns do not stay put when the grid scrolls sideways: while a position is edited the grid
    // goes back to its left edge, so the concept stays in sight beside it.
    connect(ui->grdDatos, &QTableWidget::currentCellChanged, this, [this](int, int columna) {
        if (columna <= DisenioImportacion::ColHasta) ui->grdDatos->horizontalScrollBar()->setValue(0);
    });
    connect(ui->cmdCancelarR, &QPushButton::clicked, this, &frmImportacion::cancelar);
    connect(ui->cmdImportar, &QPushButton::clicked, this, &frmImportacion::importar);
    connect(ui->cmdResulAcep, &QPushButton::clicked, this, &frmImportacion::aceptarResultado);
    connect(ui->cmdAceptarR, &QPushButton::clicked, this, &frmImportacion::aceptar);
    connect(ui->cmdSalir, &QPushButton::clicked, this, &frmImportacion::salir);
    connect(ui->CmdVerRegistros, &QPushButton::clicked, this, &frmImportacion::verRegistros);
    connect(ui->cmdResulGra, &QPushButton::clicked, this, &frmImportacion::guardarResultados);
    connect(ui->cmdResulProblemas, &QPushButton::clicked, this, &frmImportacion::guardarProblemas);
    // From a problem of the log to its line in the record viewer: a double click, or the context menu
    // (also from the keyboard, with the menu key or Shift+F10).
    ui->rchTB->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->rchTB, &QWidget::customContextMenuRequested, this, &frmImportacion::menuLog);
    ui->rchTB->viewport()->installEventFilter(this);
    connect(ui->Cmd_Sgte, &QPushButton::clicked, this, [this] { muestroRegistro(1); });
    connect(ui->Cmd_Atras, &QPushButton::clicked, this, [this] { muestroRegistro(-1); });

    // Notices from the process are shown as information boxes. Status texts go to the status bar
    // through estadoTexto, which trims them.
    m_proceso->aviso = [](const QString& t) { msg().ShowInfo(t); };
    m_proceso->estado = [this](const QString& t) { estadoTexto(t); };
    m_proceso->progreso = [this](qint64 v, qint64 max) {
        // With no maximum the bar runs back and forth while the work goes on.
        ui->barraProg->setRange(0, max > 0 ? 1000 : 0);
        // 1000 * v is computed in qint64 before the division, so v = 5,000,000 of max = 20,000,000
        // gives 250 without overflowing an int.
        ui->barraProg->setValue(max > 0 ? static_cast<int>(1000 * v / max) : 0);
    };
    // A negative count only yields control and leaves the label alone. A count of 12345 shows with
    // Spanish digit grouping as "12.345".
    m_proceso->cedo = [this](qint64 registros) {
        if (registros >= 0)
            ui->lblEstado->setText(QStringLiteral("Importando: ") + QLocale(QLocale::Spanish).toString(registros) +
                                   QStringLiteral(" registros"));
        Yield::cedoControlAhora();
    };

    // Activation: a fresh screen for the current declaration.
    setWindowTitle(QStringLiteral("Importación de Datos para") + QLatin1Char(' ') +
                   declaracion.contribuyente.razonSocial);
    // With m_configurando false, only column 0 is locked. modoSeleccion then clears the log and
    // sets Seleccion.
    cargoDisenio();
    modoSeleccion(true);
    // The title is saved after setupUi so that cierroVisor can restore it after the viewer has
    // renamed the frame.
    m_tituloFormato = ui->fmeFormato->title();
    ui->grdDatos->setEnabled(true);
}

frmImportacion::~frmImportacion() {
    // The application never keeps a filter that points at a destroyed dialog. Removing a filter
    // that is not installed does nothing.
    qApp->removeEventFilter(this);
}

// Back from the result to the design grid and the file button.
void frmImportacion::vuelvoAlDisenio() {
    // modoSeleccion(true), called below, also empties the log and the log view.
    ui->fmeResultados->hide();
    ui->fmeFormato->show();
    ui->grdDatos->show();
    ui->Lbl_Requerido->show();
    modoSeleccion(true);
    ui->grdDatos->setEnabled(true);
}

// Creates the dialog on the stack and runs it modally. A DbError thrown while building or running
// it is shown as an error instead of escaping. processEvents runs while the dialog still exists,
// before it is destroyed at the end of the block.
void frmImportacion::Ejecutar(QWidget* parent, const Declaracion& declaracion) {
    try {
        frmImportacion pantalla(declaracion, parent);
        pantalla.exec();
        QApplication::processEvents();
    } catch (const DbError& e) {
        msg().ShowError(e.description);
    }
}

QString frmImportacion::log() const {
    // The text of the process log, as kept by the process.
    return m_proceso->log();
}

void frmImportacion::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs only on the first show. It fixes the dialog's size so that showing and hiding frames
    // never resizes it, places the dialog and sets the first focus.
    if (!m_ubicado) {
        m_ubicado = true;
        setFixedSize(size()); // one size in every state
        general::ubicoFormulario(this, 2, 2);
        UiHelper::FirstFocus(this, {QStringLiteral("cmdImportar")});
    }
}

void frmImportacion::keyPressEvent(QKeyEvent* event) {
    // F1 opens the help page for this screen wherever focus is.
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, 14);
        return;
    }
    if (event->key() == Qt::Key_Escape) return; // no control box: Salir or Cancelar close the steps
    QDialog::keyPressEvent(event);
}

void frmImportacion::closeEvent(QCloseEvent* event) {
    // Lectura covers both reading the file and loading the batch in aceptar, so the dialog cannot
    // be closed during either one.
    if (m_estado == Estado::Lectura) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool frmImportacion::eventFilter(QObject* watched, QEvent* event) {
    // m_escapePrimero is set only while leoArchivo has the filter installed on the whole
    // application. Escape in another window passes through; Escape in this dialog or its children
    // cancels the reading and is swallowed.
    if (m_escapePrimero && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && (w == this || isAncestorOf(w))) {
            cancelarImportacion();
            return true;
        }
    }
    if (event->type() == QEvent::MouseMove && ui->Fme_Ayuda->isVisible()) ui->Fme_Ayuda->hide();
    // Double-clicking a log line opens its record, but only once a result is shown. A line that
    // names no record (n = 0) falls through to the default handling, which selects the word.
    if (watched == ui->rchTB->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        m_estado == Estado::Resultado) {
        const qint64 n = registroEnLog(
            ui->rchTB->cursorForPosition(static_cast<QMouseEvent*>(event)->position().toPoint()).position());
        if (n > 0) {
            irAlRegistro(n);
            return true;
        }
    }
    if (watched == ui->grdDatos && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // The grid has no edit triggers, so typing in Desde or Hasta during configuration is the
        // only way to change a position. Navigation keys pass on so that the grid still moves.
        // Every other key goes to tecladoGrilla and is consumed.
        if (m_estado == Estado::Configuracion && (ui->grdDatos->currentColumn() == DisenioImportacion::ColDesde ||
                                                  ui->grdDatos->currentColumn() == DisenioImportacion::ColHasta)) {
            const int t = k->key();
            const bool navega = t == Qt::Key_Up || t == Qt::Key_Down || t == Qt::Key_Left || t == Qt::Key_Right ||
                                t == Qt::Key_Tab || t == Qt::Key_Backtab || t == Qt::Key_PageUp ||
                                t == Qt::Key_PageDown || t == Qt::Key_Home || t == Qt::Key_End || t == Qt::Key_Return ||
                                t == Qt::Key_Enter || t == Qt::Key_Escape || t == Qt::Key_F1;
            if (!navega) {
                tecladoGrilla(k);
                return true;
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Edits the current cell by hand and creates an item if the cell has none. Backspace drops the
// last character. An ASCII digit is appended only while the trimmed text is shorter than six:
// "12345" plus "6" gives "123456", and a seventh digit is ignored. Any other key leaves the cell
// as it is.
void frmImportacion::tecladoGrilla(QKeyEvent* e) {
    const int fila = ui->grdDatos->currentRow();
    const int col = ui->grdDatos->currentColumn();
    if (fila < 0) return;
    QTableWidgetItem* it = ui->grdDatos->item(fila, col);
    if (!it) {
        it = new QTableWidgetItem;
        ui->grdDatos->setItem(fila, col, it);
    }
    QString t = it->text();
    if (e->key() == Qt::Key_Backspace) {
        t.chop(1);
    } else if (e->text().size() == 1 && e->text().at(0).isDigit() && e->text().at(0).unicode() < 128) {
        if (t.trimmed().size() < 6) t += e->text();
    } else {
        return;
    }
    it->setText(t);
}

// Always empties the grid first, so passing false leaves it empty. A header concept shows only its
// bold, underlined name in column 1 and takes no number. Numbering counts only real concepts, so
// rows of header, a, b show blank, 1, 2. A position of 0 shows as an empty cell.
void frmImportacion::llenoGrilla(QTableWidget* g, bool disenio) {
    g->setRowCount(0);
    if (!disenio) return;
    g->setRowCount(static_cast<int>(m_disenio.size()));
    int numero = 0;
    for (int i = 0; i < m_disenio.size(); ++i) {
        const DisenioImportacion::Concepto& c = m_disenio[i];
        if (c.esEncabezado()) {
            QTableWidgetItem* it = celda(c.concepto, true);
            QFont f = it->font();
            f.setUnderline(true);
            it->setFont(f);
            g->setItem(i, 1, it);
            continue;
        }
        g->setItem(i, 0, celda(QString::number(++numero), true));
        g->setItem(i, 1, celda(c.concepto, false, c.requerido ? QColor(Qt::red) : QColor()));
        g->setItem(i, 2, celda(c.leyTipo));
        g->setItem(i, 3, celda(QString::number(c.longitud)));
        g->setItem(i, 4, celda(c.desde ? QString::number(c.desde) : QString(), false, QColor(Qt::blue)));
        g->setItem(i, 5, celda(c.hasta ? QString::number(c.hasta) : QString()));
        g->setItem(i, 6, celda(c.observacion, false, QColor(Qt::blue)));
    }
}

// Reloads the design from the reference session. A DbError leaves an empty design and grid after
// the error is shown.
void frmImportacion::cargoDisenio() {
    try {
        m_disenio = DisenioImportacion::cargoDisenio(general::ReferenceSession());
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        m_disenio.clear();
    }
    llenoGrilla(ui->grdDatos, true);
    // While positions are edited only Desde, Hasta and Observaciones can be reached.
    fijoColumnas(ui->grdDatos, m_configurando ? DisenioImportacion::ColDesde : 1);
}

// Locks every column before `fijas` and unlocks the rest. Every cell gets an item, so the blank
// cells of header rows are locked as well. A cell with its own colour, such as a red required
// concept, keeps it. Other locked cells get the normal text brush, so the disabled flag does not
// grey them out.
void frmImportacion::fijoColumnas(QTableWidget* g, int fijas) {
    const QBrush fondo = g->palette().brush(QPalette::Button);
    for (int f = 0; f < g->rowCount(); ++f) {
        for (int c = 0; c < g->columnCount(); ++c) {
            QTableWidgetItem* it = g->item(f, c);
            if (!it) {
                it = new QTableWidgetItem;
                g->setItem(f, c, it);
            }
            if (c < fijas) {
                // Not enabled: neither the mouse nor the arrows stop on it; its text keeps its colour.
                if (!it->data(Qt::ForegroundRole).isValid()) it->setForeground(g->palette().brush(QPalette::Text));
                it->setBackground(fondo);
                it->setFlags(Qt::NoItemFlags);
            } else {
                it->setBackground(QBrush());
                it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
        }
    }
    // If the current cell now sits in a locked column, it moves to the first open column of the
    // same row, or of row 0 when no row is current.
    if (g->currentColumn() >= 0 && g->currentColumn() < fijas && fijas < g->columnCount())
        g->setCurrentCell(std::max(0, g->currentRow()), fijas);
}

// Collects the concept, length, Desde and Hasta texts of every row, headers included, and lets
// DisenioImportacion judge them. On success the record length goes to the process and the function
// returns true.
bool frmImportacion::VerificoDisenio() {
    QVector<DisenioImportacion::FilaGrilla> filas;
    auto texto = [this](int f, int c) {
        const QTableWidgetItem* it = ui->grdDatos->item(f, c);
        return it ? it->text() : QString();
    };
    for (int f = 0; f < ui->grdDatos->rowCount(); ++f)
        filas.append({texto(f, 1), texto(f, 3), texto(f, 4), texto(f, 5)});
    const DisenioImportacion::VeredictoDisenio v = DisenioImportacion::VerificoDisenio(filas);
    // Both a pass and an unexpected error lock every column through Hasta, which ends position
    // editing and leaves only Observaciones reachable.
    if (v.ok || v.errorInesperado) fijoColumnas(ui->grdDatos, DisenioImportacion::ColHasta + 1);
    if (v.ok) {
        m_proceso->longitudRegistro = v.longitudRegistro;
        return true;
    }
    if (v.errorInesperado) {
        msg().ShowError(v.mensaje);
        return false;
    }
    msg().ShowWarning(v.mensaje, ui->grdDatos);
    // The verdict's row is 1-based and the grid's is 0-based, so a problem in row 3 selects grid
    // row 2.
    ui->grdDatos->setCurrentCell(v.fila - 1, v.columna);
    ui->grdDatos->setFocus();
    return false;
}

// true shows the selection frame with Salir and Importar; false shows Aceptar and Cancelar for the
// position check. Either way the process log and its view are emptied.
void frmImportacion::modoSeleccion(bool v) {
    ui->fmeSelec->setVisible(v);
    ui->cmdSalir->setVisible(v);
    ui->cmdImportar->setVisible(v);
    ui->cmdAceptarR->setVisible(!v);
    ui->cmdCancelarR->setVisible(!v);
    m_proceso->limpioLog();
    ui->rchTB->clear();
    m_estado = v ? Estado::Seleccion : Estado::Configuracion;
}

void frmImportacion::cierroVisor() {
    ui->GrdResultado->hide();
    ui->Cmd_Atras->hide();
    ui->Cmd_Sgte->hide();
    // Puts back the frame title that muestroRegistro replaced with the file name and record
    // number.
    ui->fmeFormato->setTitle(m_tituloFormato);
}

// A delimited file does not use positions, so Configurar is disabled while the second type is
// chosen.
void frmImportacion::tipoArchivo() {
    const bool delimitado = ui->Cbo_TipoArch->currentIndex() == 1;
    ui->Lbl_Delimitador->setVisible(delimitado);
    ui->Cbo_Delimitador->setVisible(delimitado);
    ui->Lbl_Aviso->setVisible(delimitado);
    ui->cmdConfigurar->setEnabled(!delimitado);
    m_proceso->delimitado = delimitado;
}

void frmImportacion::configurar() {
    // The flag is set only for the cargoDisenio call, so that reload locks every column before
    // Desde. modoSeleccion(false) then enters Configuracion with Aceptar and Cancelar.
    m_configurando = true;
    cargoDisenio();
    modoSeleccion(false);
    m_configurando = false;
    UiHelper::FocusControl(ui->grdDatos);
    ui->grdDatos->setCurrentCell(0, DisenioImportacion::ColDesde);
}

// Reloading the design throws away any positions typed but not checked.
void frmImportacion::cancelar() {
    // From the confirmation the reading is dropped: the design and the file button come back.
    vuelvoAlDisenio();
    cargoDisenio();
    UiHelper::FirstFocus(this, {QStringLiteral("cmdImportar")});
}

void frmImportacion::estadoTexto(const QString& texto) {
    ui->StatusBar1->showMessage(texto.trimmed());
}

void frmImportacion::muestroLog() {
    // Shows the part of the process log that lineasVisibles allows.
    ui->rchTB->setPlainText(m_proceso->registro().visible(lineasVisibles));
}

void frmImportacion::importar() {
    DialogoArchivo::Pedido pedido;
    pedido.modo = DialogoArchivo::Modo::Abrir;
    pedido.clave = kDialogoOrigen;
    pedido.titulo = QStringLiteral("Seleccionar archivo de origen");
    pedido.filtros = {QStringLiteral("Archivos de texto (*.txt)"), QStringLiteral("Todos los archivos (*.*)")};
    const QString path = DialogoArchivo::pido(this, pedido);
    // An empty path means the file dialog was cancelled. A path that is not a regular file only
    // gets a warning.
    if (path.isEmpty()) return;
    if (!QFileInfo(path).isFile()) {
        msg().ShowWarning(QStringLiteral("No se pudo localizar el archivo especificado."));
        return;
    }
    leoArchivo(path);
}

void frmImportacion::leoArchivo(const QString& path) {
    if (m_proceso->delimitado) {
        // The third entry, two apostrophes, stands for the apostrophe.
        const QString d = ui->Cbo_Delimitador->currentText();
        // An empty delimiter text falls back to ';'. Any other text uses its first character as
        // Latin-1.
        m_proceso->delimitador = d == QLatin1String("''") ? '\'' : (d.isEmpty() ? ';' : d.at(0).toLatin1());
    }
    ui->fmeSelec->hide();
    ui->cmdImportar->hide();
    ui->fmeResultados->show();
    ui->fmeFormato->hide();
    ui->cmdResulGra->hide();
    ui->cmdResulProblemas->hide();
    ui->CmdVerRegistros->hide();
    ui->cmdResulAcep->hide();
    ui->lblEstado->setText(QStringLiteral("Importando:"));
    ui->lblEstado->show();
    ui->barraProg->setRange(0, 1000);
    ui->barraProg->setValue(0);
    ui->barraProg->show();
    ui->Lbl_Requerido->hide();
    ui->rchTB->clear();
    // The repaint draws the progress layout before the blocking call below, which keeps control
    // until the reading ends.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_escapePrimero = true;
    // Installed on the application rather than the dialog, so Escape reaches eventFilter whichever
    // child has focus. It is removed right after LeerArchivo returns.
    qApp->installEventFilter(this);
    estadoTexto(QStringLiteral("Presione ESC para cancelar el proceso"));
    ui->cmdSalir->setEnabled(false);
    ui->picMant->setEnabled(false);
    m_estado = Estado::Lectura;
    // Reads synchronously. Every change made above is undone after it, in reverse, and the Ver
    // registros button appears only for a verified reading.
    m_proceso->LeerArchivo(path);
    m_escapePrimero = false;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
    ui->picMant->setEnabled(true);
    ui->cmdSalir->setEnabled(true);
    ui->Lbl_Requerido->hide();
    ui->cmdResulAcep->show();
    ui->cmdResulGra->show();
    ui->cmdResulProblemas->show();
    ui->CmdVerRegistros->setVisible(m_proceso->verificado);
    ui->lblEstado->hide();
    ui->barraProg->hide();
    muestroLog();
    m_estado = Estado::Resultado;
    // The reading's last status ("Cerrando...") is over once the result shows.
    ui->StatusBar1->clearMessage();
    if (m_proceso->cancelado) estadoTexto(QStringLiteral("Ultima importación cancelada"));
    UiHelper::FocusControl(ui->cmdResulAcep);
}

// Reached from eventFilter during the reading. Clearing m_escapePrimero first stops a second
// Escape from asking again. The log shown is the one at the moment of cancelling; leoArchivo later
// adds the cancelled status once LeerArchivo returns.
void frmImportacion::cancelarImportacion() {
    m_escapePrimero = false;
    m_proceso->cancelarImportacion();
    ui->cmdSalir->setEnabled(true);
    ui->lblEstado->clear();
    muestroLog();
}

// A verified reading moves to Confirmacion, with Aceptar loading the batch and Cancelar dropping
// it. An unverified one goes straight back to the design.
void frmImportacion::aceptarResultado() {
    cierroVisor();
    if (m_proceso->verificado) {
        ui->cmdAceptarR->show();
        ui->cmdCancelarR->show();
        ui->cmdSalir->hide();
        ui->cmdResulAcep->hide();
        ui->CmdVerRegistros->hide();
        m_estado = Estado::Confirmacion;
        UiHelper::FocusControl(ui->cmdAceptarR);
        return;
    }
    vuelvoAlDisenio();
    UiHelper::FirstFocus(this, {QStringLiteral("cmdImportar")});
}

// Serves two steps: ending the position check, and confirming the load of a reading. If the grid
// has not been hidden, its positions must pass VerificoDisenio first, or nothing else happens.
void frmImportacion::aceptar() {
    cierroVisor();
    if (!ui->grdDatos->isHidden() && !VerificoDisenio()) return;
    // Only a correct reading the user is confirming is loaded, never one left behind by a failed or
    // dropped reading when Aceptar closes the position check.
    if (m_estado == Estado::Confirmacion && m_proceso->lecturaHecha && m_proceso->verificado) {
        ui->lblEstado->show();
        ui->barraProg->setRange(0, 1000);
        ui->barraProg->setValue(0);
        ui->barraProg->show();
        ui->Lbl_Requerido->hide();
        ui->Lbl_Aviso->hide();
        repaint();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ui->picMant->setEnabled(false);
        m_estado = Estado::Lectura; // not closed while it loads
        // Loads the staged rows in one blocking call while the Lectura state blocks closing.
        const bool ok = m_proceso->ImportarLote();
        ui->picMant->setEnabled(true);
        QApplication::restoreOverrideCursor();
        ui->cmdAceptarR->hide();
        ui->cmdCancelarR->hide();
        ui->cmdSalir->show();
        ui->lblEstado->hide();
        ui->barraProg->hide();
        muestroLog();
        m_estado = Estado::Resultado;
        // On failure it returns before the design comes back, so the log explaining the error
        // stays on screen.
        if (!ok) {
            msg().ShowError(m_proceso->errorCarga);
            return;
        }
        msg().ShowInfo(QStringLiteral("Importación de Datos Terminada."));
        UiHelper::FocusControl(ui->cmdSalir);
    } else {
        modoSeleccion(true);
    }
    // Until something has actually been loaded, the screen returns to the design grid.
    if (!m_proceso->importado) {
        ui->fmeResultados->hide();
        ui->fmeFormato->show();
        ui->grdDatos->show();
        ui->grdDatos->setEnabled(true);
    }
}

// Escape is ignored on this screen, so Salir works as the way back. From the viewer it returns to
// the result. With the design shown it closes the dialog. After a reading that was not loaded it
// asks before closing. In any other state it goes back to the design.
void frmImportacion::salir() {
    if (ui->GrdResultado->isVisible()) {
        cierroVisor();
        ui->fmeFormato->hide();
        ui->fmeResultados->show();
        m_estado = Estado::Resultado;
        // Back where the viewer was opened from: Enter must not press Salir and leave the screen.
        UiHelper::FocusControl(ui->CmdVerRegistros->isVisible() ? ui->CmdVerRegistros : ui->cmdResulAcep);
        return;
    }
    if (ui->grdDatos->isVisible()) {
        accept();
        return;
    }
    if (m_proceso->lecturaHecha) {
        if (msg().AskYesNo(QStringLiteral("No ha Importado todavía estos Registros, desea ") +
                               QStringLiteral("salir igualmente de la Importación?"),
                           QStringLiteral("ATENCION !!!")))
            accept();
        return;
    }
    vuelvoAlDisenio();
}

void frmImportacion::verRegistros() {
    ui->grdDatos->hide();
    ui->fmeResultados->hide();
    ui->fmeFormato->show();
    // The fourth column has width 0 and no title, so it stays hidden.
    encabezado(ui->GrdResultado, {"N°", "Concepto", "Dato Leído", ""}, {400, 2200, 4350, 0});
    try {
        // The row count is taken once here. muestroRegistro compares positions with it to enable
        // Sgte and Atras.
        QSqlQuery q = general::OwnSession().query(QStringLiteral("SELECT count(*) FROM ImportacionT"));
        m_filas = q.next() ? q.value(0).toLongLong() : 0;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        m_filas = 0;
    }
    muestroRegistro(0);
    ui->GrdResultado->show();
    ui->Cmd_Sgte->show();
    ui->Cmd_Atras->show();
    m_estado = Estado::Visor;
}

// Direction 0 shows the first staged row, 1 the next and -1 the previous. m_rowid holds the key of
// the shown row and m_posicion its 0-based index, so gaps in rowid do not matter. For example,
// with rowids 1, 2 and 5 and the view on 2, "rowid > 2" finds 5, the position becomes 2, and with
// m_filas = 3 Sgte is disabled.
void frmImportacion::muestroRegistro(int direccion) {
    QString titulo = QStringLiteral("Datos de Importación del Archivo '") + m_proceso->archivo + QStringLiteral("'");
    // Rows are walked by rowid, so a file of a million lines is never held in memory.
    QString sql;
    if (direccion == 0) {
        m_posicion = -1;
        sql = QStringLiteral("SELECT rowid, * FROM ImportacionT ORDER BY rowid LIMIT 1");
        ui->Cmd_Sgte->setEnabled(m_filas > 0);
        ui->Cmd_Atras->setEnabled(false);
    } else if (direccion > 0) {
        if (m_posicion < m_filas - 1)
            sql = QStringLiteral("SELECT rowid, * FROM ImportacionT WHERE rowid > ? ORDER BY rowid LIMIT 1");
        ui->Cmd_Atras->setEnabled(true);
    } else {
        if (m_posicion > 0)
            sql = QStringLiteral("SELECT rowid, * FROM ImportacionT WHERE rowid < ? ORDER BY rowid DESC LIMIT 1");
        ui->Cmd_Sgte->setEnabled(true);
    }
    if (!sql.isEmpty()) {
        try {
            QSqlQuery q =
                direccion == 0 ? general::OwnSession().query(sql) : general::OwnSession().query(sql, {m_rowid});
            if (q.next()) {
                m_rowid = q.value(0).toLongLong();
                m_posicion = direccion == 0 ? 0 : m_posicion + direccion;
                // SELECT rowid, * returns the rowid plus every table column. With 10 table columns
                // the record has 11 fields and columnas is 10. The grid gets 9 rows showing
                // q.value(1) to q.value(9), so the last table column is left out.
                const int columnas = q.record().count() - 1; // without the rowid
                ui->GrdResultado->setRowCount(columnas - 1);
                for (int i = 1; i < columnas; ++i) {
                    // Row i-1 takes its name from the design entry with the same index, or stays
                    // blank past the end of the design.
                    const QString nombre = i - 1 < m_disenio.size() ? m_disenio[i - 1].concepto : QString();
                    ui->GrdResultado->setItem(i - 1, 0, celda(QString::number(i), true));
                    ui->GrdResultado->setItem(i - 1, 1, celda(nombre));
                    QTableWidgetItem* v = celda(datoLeido(q.value(i)));
                    v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                    ui->GrdResultado->setItem(i - 1, 2, v);
                }
            }
        } catch (const DbError& e) {
            msg().ShowError(e.description);
        }
    }
    // Reaching the last row disables Sgte, and reaching the first disables Atras. If the query
    // found nothing, the position stays where it was.
    if (direccion > 0 && m_posicion >= m_filas - 1) {
        ui->Cmd_Sgte->setEnabled(false);
        ui->Cmd_Atras->setEnabled(true);
    }
    if (direccion < 0 && m_posicion <= 0) {
        ui->Cmd_Sgte->setEnabled(true);
        ui->Cmd_Atras->setEnabled(false);
    }
    // With no rows, m_posicion stays -1 and the title carries no record number.
    if (m_posicion >= 0) titulo += QStringLiteral(" Registro: ") + QString::number(m_posicion + 1);
    ui->fmeFormato->setTitle(titulo);
}

void frmImportacion::guardarResultados() {
    DialogoArchivo::Pedido pedido;
    pedido.modo = DialogoArchivo::Modo::Guardar;
    pedido.clave = kDialogoResultado;
    pedido.titulo = QStringLiteral("Guardar resultados");
    pedido.filtros = {QStringLiteral("Archivos de texto (*.txt)")};
    // Suggests a name built from the file that was read.
    pedido.nombreSugerido = nombreResultado(m_proceso->archivo);
    const QString path = DialogoArchivo::pido(this, pedido);
    if (path.isEmpty()) return;
    QFile f(path);
    // A save that fails says so: the user would take the log for saved.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !m_proceso->registro().escriboUtf8(f) || !f.flush())
        msg().ShowError(QStringLiteral("No se pudo guardar el resultado en ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(":\n") + f.errorString());
}

void frmImportacion::guardarProblemas() {
    DialogoArchivo::Pedido pedido;
    pedido.modo = DialogoArchivo::Modo::Guardar;
    pedido.clave = kDialogoProblemas;
    pedido.titulo = QStringLiteral("Guardar problemas");
    pedido.filtros = {QStringLiteral("Tablas CSV (*.csv)")};
    pedido.nombreSugerido = nombreProblemas(m_proceso->archivo);
    const QString path = DialogoArchivo::pido(this, pedido);
    if (path.isEmpty()) return;
    QFile f(path);
    // A failed open, write or flush each leads to the same error, which includes the file's error
    // text.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !m_proceso->problemas().escribo(f) || !f.flush())
        msg().ShowError(QStringLiteral("No se pudieron guardar los problemas en ") + QDir::toNativeSeparators(path) +
                        QStringLiteral(":\n") + f.errorString());
}

// completeBaseName drops only the last suffix: "ventas.abril.txt" suggests
// "ventas.abril_problemas.csv". An empty name suggests "problemas.csv".
QString frmImportacion::nombreProblemas(const QString& archivoLeido) {
    const QString base = QFileInfo(archivoLeido).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("problemas") : base + QStringLiteral("_problemas")) +
           QStringLiteral(".csv");
}

// Returns the record number that starts a trimmed log line. "  Error en Registro 125: ..." gives
// 125. A line without the prefix, or with no digits after it, gives 0.
qint64 frmImportacion::registroNombrado(const QString& lineaLog) {
    static const QString prefijo = QStringLiteral("Error en Registro ");
    const QString t = lineaLog.trimmed();
    if (!t.startsWith(prefijo)) return 0;
    qsizetype fin = prefijo.size();
    while (fin < t.size() && t.at(fin).isDigit())
        ++fin;
    return t.mid(prefijo.size(), fin - prefijo.size()).toLongLong();
}

// Looks at the line under the position and up to two lines above it, and stops at a blank line so
// that a problem in an earlier paragraph is not picked up. Clicking "Valor leído = X" under "Error
// en Registro 7" gives 7.
qint64 frmImportacion::registroEnLog(int posicion) const {
    // A problem takes one to three lines ("Valor leído = ..." under its first one).
    QTextBlock b = ui->rchTB->document()->findBlock(posicion);
    for (int i = 0; i < 3 && b.isValid(); ++i, b = b.previous()) {
        if (const qint64 n = registroNombrado(b.text())) return n;
        if (i > 0 && b.text().trimmed().isEmpty()) break;
    }
    return 0;
}

void frmImportacion::menuLog(const QPoint& punto) {
    std::unique_ptr<QMenu> menu(ui->rchTB->createStandardContextMenu(punto));
    // From the keyboard the menu comes up where the text cursor is.
    const bool teclado = !ui->rchTB->viewport()->rect().contains(ui->rchTB->viewport()->mapFromGlobal(QCursor::pos()));
    const int posicion = teclado ? ui->rchTB->textCursor().position() : ui->rchTB->cursorForPosition(punto).position();
    const qint64 n = m_estado == Estado::Resultado ? registroEnLog(posicion) : 0;
    // The new action goes to the top of the standard menu, followed by a separator. The action
    // belongs to the menu, and both are deleted when unique_ptr releases the menu after exec.
    if (n > 0) {
        QAction* ir = new QAction(QStringLiteral("&Ver el registro ") + QString::number(n), menu.get());
        connect(ir, &QAction::triggered, this, [this, n] { irAlRegistro(n); });
        menu->insertAction(menu->actions().value(0), ir);
        menu->insertSeparator(menu->actions().value(1));
    }
    menu->exec(ui->rchTB->viewport()->mapToGlobal(punto));
}

// Finds the first staged row whose NroLineas is the record, counts the rows before it to get its
// index, and opens the viewer on it. It returns false, with a message, when the record is not
// staged or the query fails.
bool frmImportacion::irAlRegistro(qint64 registro) {
    qint64 rowid = 0, posicion = 0;
    try {
        // The staged lines keep their file line; a line that stopped the reading was never staged.
        QSqlQuery q = general::OwnSession().query(
            QStringLiteral("SELECT rowid FROM ImportacionT WHERE NroLineas = ? ORDER BY rowid LIMIT 1"), {registro});
        if (!q.next()) {
            msg().ShowInfo(QStringLiteral("El registro ") + QString::number(registro) +
                           QStringLiteral(" no está entre los datos leídos."));
            return false;
        }
        rowid = q.value(0).toLongLong();
        QSqlQuery c =
            general::OwnSession().query(QStringLiteral("SELECT count(*) FROM ImportacionT WHERE rowid < ?"), {rowid});
        posicion = c.next() ? c.value(0).toLongLong() : 0;
    } catch (const DbError& e) {
        msg().ShowError(e.description);
        return false;
    }
    // verRegistros resets the viewer to the first row. The two values below put it just before the
    // target instead.
    verRegistros();
    // One step forward from just before it.
    m_rowid = rowid - 1;
    m_posicion = posicion - 1;
    muestroRegistro(1);
    // muestroRegistro(1) always enables Atras, so this corrects it when the target is the first
    // row.
    ui->Cmd_Atras->setEnabled(m_posicion > 0);
    UiHelper::FocusControl(ui->Cmd_Sgte->isEnabled() ? ui->Cmd_Sgte : ui->cmdSalir);
    return true;
}

// "ventas.txt" suggests "ventas_resultado.txt". An empty name suggests "resultado.txt".
QString frmImportacion::nombreResultado(const QString& archivoLeido) {
    const QString base = QFileInfo(archivoLeido).completeBaseName();
    return (base.isEmpty() ? QStringLiteral("resultado") : base + QStringLiteral("_resultado")) +
           QStringLiteral(".txt");
}

// An empty hook does nothing. Otherwise the hook runs with this dialog as its widget, and the
// window title is put back afterwards, whatever the hook did to it.
void frmImportacion::abro(const std::function<void(QWidget*)>& f) {
    if (!f) return;
    const QString titulo = windowTitle();
    f(this);
    setWindowTitle(titulo);
}
