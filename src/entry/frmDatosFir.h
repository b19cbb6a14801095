#pragma once

#include "data/Declaracion.h"
#include "entry/Firmante.h"

#include <QDialog>
#include <memory>

class QMdiArea;
class FiltroTeclas;
class QKeyEvent;
class QWidget;

namespace Ui {
class frmDatosFir;
}

// The signer screen: who the taxpayer is, the person who signs its declarations, and the way into the
// declaration list once a signer is stored.
class frmDatosFir : public QDialog {
    Q_OBJECT
public:
    explicit frmDatosFir(const Contribuyente& contribuyente, QWidget* parent = nullptr);
    ~frmDatosFir() override;

    // Loads the screen and shows it as a child window of the main window (top level without one);
    // nullptr when loading failed.
    static frmDatosFir* Ejecutar(QMdiArea* area, const Contribuyente& contribuyente);
    bool cargaFallida() const { return m_falloCarga; }
    int estado() const { return m_estado; }

    void cargoDatosContri();
    void cargoDatosFirmante();
    void configuroTipoDocumento();
    bool validoFirmante();
    bool guardoFirmante();

protected:
private:
    void ponerEstado(int estado);
    void accion(const QString& acc);
    Firmante::Datos datosPantalla() const;
    QWidget* campo(Firmante::Campo c) const;

    std::unique_ptr<Ui::frmDatosFir> ui;
    Contribuyente m_contribuyente;
    FiltroTeclas* m_filtroDoc = nullptr;
    int m_estado = 0;
    bool m_falloCarga = false;
    std::optional<Firmante::TipoDocumento> m_tipo;
};
