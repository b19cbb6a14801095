#pragma once

#include "fines/Multas.h"

#include <QDialog>
#include <QPointer>
#include <functional>
#include <memory>

class QSqlQueryModel;
class FrmOpPresIntMul;

namespace Ui {
class frmLiqMulta;
}

// The fines of one fines declaration: list, sort, add, change and delete them, print the detail
// sheet of the selected one and open its presentation and payment form.
class frmLiqMulta : public QDialog {
    Q_OBJECT
public:
    explicit frmLiqMulta(const Declaracion& declaracion, QWidget* parent = nullptr);
    ~frmLiqMulta() override;

    // Entry from the declaration list: caption, editing allowed; shows the screen modally and discards it.
    static void inicializo(QWidget* parent, const QString& p_titulo, const Declaracion& declaracion,
                           bool p_permitoEditar = true);

    // How the presentation screen is shown (tests answer it without a modal loop).
    static inline std::function<void(FrmOpPresIntMul&)> mostrarPresentacion;

    // Opening steps; false (error shown) when the screen cannot open.
    bool preparo(const QString& p_titulo);
    void cargoMultas(bool mantengoPosicion);
    void cargoDatosMulta();
    void pongoEstado(int modo);
    int modo() const { return m_modo; }
    // Runs the action of a button code (A, M, E, O, C, I, FG, S).
    void accion(const QString& acc);

    // The selected fine as its fields show it.
    Multas::DatosMulta datosMulta() const;
    bool validoMulta();
    bool guardoMulta();
    static double truncoUnDecimal(double importe) { return Multas::truncoUnDecimal(importe); }

    // The payment form of a fine in the print preview; the detail sheet of the selected fine.
    static bool cargoFormulas(QWidget* parent, const Declaracion& declaracion, const Multas::DatosMulta& multa);
    void imprimoDetalleMulta();

    QSqlQueryModel* modelo() const { return m_modelo; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void alOrdenar(int columna);
    void presento();
    void focoEn(Multas::Campo campo);
    bool muestro(const Multas::Veredicto& v);
    QVariant tipoActual() const;

    std::unique_ptr<Ui::frmLiqMulta> ui;
    const Declaracion m_declaracion;
    QSqlQueryModel* m_modelo = nullptr;
    int m_modo = 1;
    int m_orden = 1;
    QString m_textoOrden;
    QVariant m_tipoEditado; // the type of the fine being modified
    // The control that had the focus when an add or a change began; it gets it back when it ends.
    QPointer<QWidget> m_focoPrevio;
    void devuelvoFoco();
    bool m_programando = false;
    bool m_ubicado = false;
};
