/*
 * A dialog that lists the backups found in the given folders, lets the user add another file, and
 * restores the selected one over the own database. lleno finds files by the two backup prefixes,
 * dates each by its name or else by its last change, and sorts them newest first. It keeps only
 * the files that a quick examino, with no integrity check, accepts. restauro runs the full exam
 * with progress and cancel and then asks for confirmation. After that it calls the Sesiones cierro
 * callback, Restauracion::restauro with that same exam, and reabro. m_restaurada records the
 * outcome for Ejecutar. ajustoBotones keeps the restore button off while work runs or when nothing
 * is selected.
 */
#include "backup/frmRestaurar.h"
#include "ui_frmRestaurar.h"

#include "backup/CopiaDiaria.h"
#include "backup/Respaldo.h"
#include "data/MessageService.h"
#include "data/ProgramPaths.h"
#include "data/UiHelper.h"
#include "data/Yield.h"
#include "widgets/DialogoArchivo.h"
#include "widgets/UiHelperForms.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>

#include <algorithm>

namespace {
constexpr int kAyuda = 45;

// Fills the confirmation and success messages with the copy's date to the second and its
// declaration count from the exam.
QString texto(const Restauracion::Examen& e) {
    return QStringLiteral("del %1 (%2 declaraciones)")
        .arg(e.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")))
        .arg(e.declaraciones);
}
} // namespace

frmRestaurar::frmRestaurar(const QStringList& carpetas, Sesiones sesiones, QWidget* parent)
    : DialogoTrabajo(kAyuda, parent), ui(std::make_unique<Ui::frmRestaurar>()), m_sesiones(std::move(sesiones)) {
    ui->setupUi(this);
    setWindowIcon(QIcon(QStringLiteral(":/tolv2.png")));
    QSizePolicy barra = ui->barraProg->sizePolicy();
    barra.setRetainSizeWhenHidden(true);
    ui->barraProg->setSizePolicy(barra);
    ui->barraProg->setVisible(false);
    ui->lstCopias->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Tamaño"), QStringLiteral("Declaraciones"),
                                    QStringLiteral("Archivo")});
    ui->lstCopias->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    UiHelper::SetupButtonBar(this);
    UiHelper::SetupKeys(this, {QStringLiteral("RE"), QStringLiteral("S")}, {QStringLiteral("S")});
    // accept runs only when restauro returns true, which also requires that reopening the sessions
    // succeeded.
    connect(ui->cmdMant_0, &QPushButton::clicked, this, [this] {
        if (restauro()) accept();
    });
    connect(ui->cmdMant_1, &QPushButton::clicked, this, &frmRestaurar::otroArchivo);
    connect(ui->cmdMant_6, &QPushButton::clicked, this, &frmRestaurar::salir);
    connect(ui->lstCopias, &QTreeWidget::currentItemChanged, this, &frmRestaurar::ajustoBotones);
    lleno(carpetas);
}

frmRestaurar::~frmRestaurar() = default;

bool frmRestaurar::Ejecutar(QWidget* parent, const QStringList& carpetas, Sesiones sesiones) {
    frmRestaurar f(carpetas, std::move(sesiones), parent);
    f.exec();
    // The flag is returned, not exec's result. It is true whenever the file was replaced, even
    // when reabro then failed and restauro returned false.
    return f.restaurada();
}

void frmRestaurar::lleno(const QStringList& carpetas) {
    // Date and absolute path pairs, so the list can be sorted by date across all the folders
    // before any row is added.
    QList<QPair<QDateTime, QString>> halladas;
    for (const QString& carpeta : carpetas) {
        // Both prefixes are matched, so the files kept before earlier restores are listed next to
        // ordinary copies. A missing folder simply adds nothing.
        const auto archivos = QDir(carpeta).entryInfoList(
            {Respaldo::kPrefijo + QStringLiteral("*.db"), Respaldo::kPrefijoAnterior + QStringLiteral("*.db")},
            QDir::Files);
        for (const QFileInfo& i : archivos) {
            const QDateTime cuando = Respaldo::fechaDelNombre(i.fileName());
            halladas.append({cuando.isValid() ? cuando : i.lastModified(), i.absoluteFilePath()});
        }
    }
    // Newest first. std::sort is not stable, so files with equal dates have no set order.
    std::sort(halladas.begin(), halladas.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& h : halladas) {
        // A quick look only: the full check runs for the copy chosen.
        const Restauracion::Examen e = Restauracion::examino(h.second, {}, false);
        // Files the quick exam rejects are left out without a message; only a file added by hand
        // gets a reason.
        if (e.valida) fila(h.second, e, false);
    }
    // Selecting the newest copy lets ajustoBotones enable the restore button at once.
    if (ui->lstCopias->topLevelItemCount() > 0) ui->lstCopias->setCurrentItem(ui->lstCopias->topLevelItem(0));
    ui->lblEstado->setText(ui->lstCopias->topLevelItemCount() == 0
                               ? QStringLiteral("No se encontraron copias en %1: elija otro archivo.")
                                     .arg(QDir::toNativeSeparators(carpetas.value(0)))
                               : QStringLiteral("Copias encontradas: %1.").arg(ui->lstCopias->topLevelItemCount()));
    ajustoBotones();
}

void frmRestaurar::fila(const QString& archivo, const Restauracion::Examen& e, bool arriba) {
    auto* item = new QTreeWidgetItem({e.fecha.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")),
                                      QLocale(QLocale::Spanish).formattedDataSize(e.tamanio),
                                      QString::number(e.declaraciones), QDir::toNativeSeparators(archivo)});
    // The path with forward slashes is kept in UserRole. copias, agrego and restauro read it from
    // there, not from the native-separator text shown.
    item->setData(0, Qt::UserRole, archivo);
    item->setToolTip(3, QDir::toNativeSeparators(archivo));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    // Only agrego puts rows at the top; lleno appends them in sorted order.
    if (arriba)
        ui->lstCopias->insertTopLevelItem(0, item);
    else
        ui->lstCopias->addTopLevelItem(item);
}

void frmRestaurar::showEvent(QShowEvent* event) {
    DialogoTrabajo::showEvent(event);
    // The list is where the choice is made; with nothing in it, "Otro archivo…".
    if (ui->lstCopias->topLevelItemCount() > 0)
        ui->lstCopias->setFocus(Qt::TabFocusReason);
    else
        ui->cmdMant_1->setFocus(Qt::TabFocusReason);
}

QStringList frmRestaurar::copias() const {
    QStringList l;
    for (int i = 0; i < ui->lstCopias->topLevelItemCount(); ++i)
        l.append(ui->lstCopias->topLevelItem(i)->data(0, Qt::UserRole).toString());
    return l;
}

void frmRestaurar::ajustoBotones() {
    ui->cmdMant_0->setEnabled(ui->lstCopias->currentItem() != nullptr && !enCurso());
}

bool frmRestaurar::agrego(const QString& archivo) {
    const Restauracion::Examen e = Restauracion::examino(archivo, {}, false);
    if (!e.valida) {
        msg().ShowWarning(QStringLiteral("No se puede restaurar %1.\n%2").arg(QDir::toNativeSeparators(archivo), e.motivo),
                          ui->lstCopias);
        return false;
    }
    // Compares stored paths exactly. A file that is already listed is taken out and added again at
    // the top, so each path appears once.
    const int ya = copias().indexOf(archivo);
    // takeTopLevelItem gives up the tree's ownership, so the row must be deleted here.
    if (ya >= 0) delete ui->lstCopias->takeTopLevelItem(ya);
    fila(archivo, e, true);
    ui->lstCopias->setCurrentItem(ui->lstCopias->topLevelItem(0));
    ui->lstCopias->setFocus();
    return true;
}

void frmRestaurar::otroArchivo() {
    DialogoArchivo::Pedido p;
    p.modo = DialogoArchivo::Modo::Abrir;
    p.clave = QStringLiteral("restaurar_copia");
    p.titulo = QStringLiteral("Copia a restaurar");
    p.filtros = {QStringLiteral("Copias de la base de datos (*.db)"), QStringLiteral("Todos los archivos (*)")};
    const QString archivo = DialogoArchivo::pido(this, p);
    // An empty name means the user closed the file dialog without choosing.
    if (!archivo.isEmpty()) agrego(archivo);
}

bool frmRestaurar::restauro() {
    QTreeWidgetItem* item = ui->lstCopias->currentItem();
    if (!item) return false;
    const QString archivo = item->data(0, Qt::UserRole).toString();
    const QString ruta = QDir::toNativeSeparators(archivo);

    // The first phase is the full check, which Escape can stop before anything changes.
    comienzo(ui->cmdMant_6, QStringLiteral("Detener la revisión de la copia (Esc)"));
    ajustoBotones();
    ui->cmdMant_1->setEnabled(false);
    ui->barraProg->setVisible(true);
    Avisos a;
    a.fase = [this](const QString& t) {
        ui->lblEstado->setText(t);
        Yield::cedoControlAhora();
    };
    a.progreso = [this](qint64 hechas, qint64 total) {
        if (total > 0) {
            ui->barraProg->setRange(0, 1000);
            ui->barraProg->setValue(static_cast<int>(hechas * 1000 / total));
        } else {
            ui->barraProg->setRange(0, 0);
        }
        Yield::cedoControl();
    };
    a.cancelar = [this] { return cancelado(); };
    // Captures by reference and puts the controls back after either phase. An empty estado clears
    // the status line.
    auto fin = [&](const QString& estado) {
        ui->barraProg->setVisible(false);
        termino(ui->cmdMant_6);
        ui->cmdMant_1->setEnabled(true);
        ajustoBotones();
        ui->lblEstado->setText(estado);
    };

    ui->lblEstado->setText(QStringLiteral("Revisando la copia…"));
    // The full exam with the integrity check, using the callbacks. When it is stopped it comes
    // back not valid, so cancelado() tells a cancellation apart from a bad copy.
    const Restauracion::Examen e = Restauracion::examino(archivo, a);
    if (!e.valida) {
        if (cancelado()) {
            fin(QStringLiteral("Restauración cancelada: no se cambió nada."));
        } else {
            fin(QStringLiteral("La copia no se puede restaurar."));
            msg().ShowError(QStringLiteral("No se puede restaurar %1.\n%2").arg(ruta, e.motivo), ui->lstCopias);
        }
        return false;
    }
    // The controls are returned before the question, so the dialog is not in its working state
    // while it waits for an answer.
    fin(QString());
    if (!msg().AskYesNo(QStringLiteral("La base de datos del sistema se reemplazará por la copia %1:\n%2\n\nLa base "
                                       "actual se guardará antes como TOLV2-antes-de-restaurar-….db. Las ventanas "
                                       "abiertas se cerrarán.\n¿Restaura la copia?")
                            .arg(texto(e), ruta),
                        QStringLiteral("Restaurar copia"), true)) {
        ui->lblEstado->setText(QStringLiteral("No se restauró la copia."));
        return false;
    }

    comienzo(ui->cmdMant_6, QStringLiteral("Detener la restauración (Esc)"));
    ajustoBotones();
    ui->cmdMant_1->setEnabled(false);
    ui->barraProg->setVisible(true);
    // Sessions are closed before the replacement because restauro needs the own database not to be
    // open in this process. Passing &e spares a second exam.
    if (m_sesiones.cierro) m_sesiones.cierro();
    const Restauracion::Resultado r = Restauracion::restauro(archivo, ProgramPaths::ownDatabase(), a,
                                                             QDateTime::currentDateTime(), &e);
    // Reopening runs whether the restore succeeded or not, so the program takes up its database
    // either way. With no reabro callback, the database counts as reopened.
    const bool reabierta = !m_sesiones.reabro || m_sesiones.reabro();
    if (r.ok) {
        // Set before the reopen result is checked. When reabro failed, no success box is shown and
        // false is returned, but Ejecutar still reports a restore.
        m_restaurada = true;
        fin(QStringLiteral("Copia restaurada."));
        QString t = QStringLiteral("Se restauró la copia %1.").arg(texto(e));
        if (!r.anterior.isEmpty())
            t += QStringLiteral("\nLa base anterior se guardó en %1").arg(QDir::toNativeSeparators(r.anterior));
        if (reabierta) msg().ShowInfo(t, nullptr, QStringLiteral("Restaurar copia"));
        return reabierta;
    }
    fin(r.cancelado ? QStringLiteral("Restauración cancelada: no se cambió nada.")
                    : QStringLiteral("No se restauró la copia."));
    // A cancelled restore shows only the status line and no error box.
    if (!r.cancelado)
        msg().ShowError(QStringLiteral("No se restauró la copia; la base de datos quedó como estaba.\n") + r.error,
                        ui->lstCopias);
    return false;
}
