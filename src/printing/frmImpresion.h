#pragma once

#include "printing/MotorInforme.h"

#include <QDialog>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QGraphicsView;
class QPrinter;
class QPrintPreviewWidget;

namespace Ui {
class frmImpresion;
}

// The one place the program prints a report layout: into a preview that fills the screen (with
// "Im&primir" and "&Salir"), straight to the default printer, or to a PDF file. Engine failures are shown
// as the Spanish message of their number.
class frmImpresion : public QDialog {
    Q_OBJECT
public:
    enum Destino { Vista = 0, Impresora = 1, Archivo = 2 };

    explicit frmImpresion(QWidget* parent = nullptr);
    ~frmImpresion() override;

    // What the caller sets before inicializar.
    QString reporte;   // layout: full path or a name in the program folder ("r111")
    QString seleccion; // kept for the callers; the layouts select their rows by `parametros`
    int destino = Vista;
    QString nombreArchivo; // the PDF when destino is 2
    int tipoArchivo = 0;   // only PDF exists; kept for the callers
    QString titulo;
    QStringList formulas;   // "name= toText('…')" texts, in index order
    QVariantMap parametros; // values bound to the layout's query

    // Runs the report to its destination; with the preview, shows the screen modally. 0 or the error
    // number (already shown).
    int inicializar();
    // Builds the preview of the prepared report inside the screen, without showing it.
    void preparoVista();
    // Prints the prepared report on the default printer; 0 or the error number (not shown).
    int imprimir();
    // Shows the message of an error number; numbers without one show nothing.
    static void errores(int pError);

    // One call for every caller: prints a layout with its formulas and parameters to a destination.
    // 0 or the error number (already shown).
    static int imprimo(QWidget* parent, const QString& reporte, const QStringList& formulas = {},
                       const QVariantMap& parametros = {}, int destino = Vista, const QString& archivo = QString());

    // Seams for tests and for a machine without printers: how the modal preview is shown, and how the
    // default printer is set up (false when there is none).
    static inline std::function<void(frmImpresion&)> mostrarVista;
    static inline std::function<bool(QPrinter&)> preparoImpresora;

    QPrintPreviewWidget* vista() const { return m_vista; }
    // The preview's keys and buttons: zoom by steps, fit the width or the whole page, move by a screenful
    // (PageUp/PageDown) or to either end (Home/End), whatever control has the focus.
    void acerco();
    void alejo();
    void ajustoAncho();
    void ajustoPagina();
    void avanzo(int pantallas);
    void extremo(bool final);
    // "Guardar PDF…": asks for a name and writes the report there; its path, or empty.
    QString guardoPdf();
    // The dialog key under which the PDF folder is remembered.
    static inline const QString kDialogoPdf = QStringLiteral("impresion_pdf");
    const MotorInforme& motor() const { return m_motor; }
    MotorInforme& motor() { return m_motor; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accion();
    void muestroZoom();
    QGraphicsView* lienzo() const;

    std::unique_ptr<Ui::frmImpresion> ui;
    MotorInforme m_motor;
    std::unique_ptr<QPrinter> m_impresoraVista;
    QPrintPreviewWidget* m_vista = nullptr;
    bool m_enfocado = false;
};
