#pragma once

#include "entry/Domicilios.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace Ui {
class Act_Domicilio;
}

// One address number of one customer: the supply address, the billing address and the consumption of the
// supply on three tabs, with add, modify and delete.
class Act_Domicilio : public QDialog {
    Q_OBJECT
public:
    // `clave` is the customer's key in the declaration `dj`; `nro` the address number shown first (1 when the
    // customer screen had none selected).
    Act_Domicilio(const DeclarationKey& dj, double clave, double nro, QWidget* parent = nullptr);
    ~Act_Domicilio() override;

    // Loads the screen for the customer and shows it modally.
    static void Ejecutar(QWidget* FrmActual, const DeclarationKey& dj, double clave, double nro);
    bool cargaFallida() const { return m_falloCarga; }
    int estado() const { return m_estado; }
    double nroDomicilio() const { return m_nro; }

    void cargoCombos();
    void configuroConsumo();
    void cargoDatosDomicilio();
    void CargoDatosConsumo();
    void pongoEstado(int estado);
    void muestroPartida(bool mostrar);
    // Runs the action of a button code (A, M, E, O, C, S).
    void accion(const QString& acc);

    // The postal-code list's typing completion: selects the first item that begins with `texto` (case
    // ignored) and highlights the completed rest; nothing after a deleting key.
    static void autocompletoCombo(const QString& texto, QComboBox* combo, bool teclaBorrado);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    struct Pestania {
        QLineEdit *calle, *numero, *ruta, *km, *torre, *piso, *depto, *manzana, *localidad, *telPref, *telNro, *faxPref,
            *faxNro, *mail, *observacion;
        QCheckBox* sinNumero;
        QComboBox *provincia, *cpostal;
    };
    Pestania pestania(int i) const;
    Domicilios::Datos datosPantalla() const;
    void muestroDireccion(int i, const Domicilios::Direccion& a);
    void alElegirProvincia(int i);
    void alCambiarNumero(int i);
    void alEditarCPostal(int i, const QString& texto);
    QWidget* campo(const Domicilios::Veredicto& v) const;
    void limpioPantalla();

    std::unique_ptr<Ui::Act_Domicilio> ui;
    DeclarationKey m_dj;
    double m_clave;
    double m_nro; // the address number shown
    int m_servicio;
    int m_estado = 1;
    int m_estadoAnterior = 1;
    bool m_agregando = false;
    QString m_celularCargado;
    bool m_cargado = false;
    bool m_falloCarga = false;
    bool m_teclaBorrado[2] = {false, false};
    bool m_completando = false;
    // The postal-code list shows each code's towns beside it; the locality field offers the province's
    // towns as the clerk types, and choosing one also chooses its postal code.
    void preparoBusqueda(int i);
    void describoCodigos(int i, int provincia);
    void eligoLocalidad(int i, const QString& nombre, int cpostal);
    class QStandardItemModel* m_localidades[2] = {nullptr, nullptr};
};
