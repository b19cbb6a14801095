#pragma once

#include "entry/Clientes.h"

#include <QDialog>
#include <functional>
#include <memory>

class QSqlQueryModel;
class QStandardItemModel;

namespace Ui {
class frmConsumo;
}

// The customers of the selected declaration: the list, the customer's fields, its addresses as one-line
// texts, and the way to its address and consumption screen and to the import.
class frmConsumo : public QDialog {
    Q_OBJECT
public:
    explicit frmConsumo(const Declaracion& declaracion, QWidget* parent = nullptr);
    ~frmConsumo() override;

    // Entry point of the declaration list: loads the screen with the caption given and shows it modally.
    static void inicializo(QWidget* parent, const QString& titulo, const Declaracion& declaracion);
    // The import screen, built elsewhere; "Importar" is offered only when it is set.
    static inline std::function<void(QWidget*, const Declaracion&)> abrirImportacion;
    // The address screen for a customer key and address number; the screen's own Act_Domicilio unless a
    // test replaces it.
    static inline std::function<void(QWidget*, const DeclarationKey&, double clave, double nro)> abrirDomicilios;

    // Loading before the screen is shown; false (error shown) when it cannot open.
    bool cargo(const QString& titulo);
    int estado() const { return m_estado; }
    // The customer selected in the list, and the address number selected in its address list (1 when none).
    double claveSeleccionada() const { return m_claveSeleccionada; }
    double nroDomicilio() const { return m_nroDomicilio; }
    QSqlQueryModel* modelo() const { return m_modelo; }

    void armoGrillaClientes();
    void armoGrillaDomi();
    void cargoClientes(bool mantenerPosicion);
    void cargoDomicilios(double clave);
    void cargoDatosCliente();
    void cargoDatosDomi();
    void bloqueoClave();
    void actualizoEstado(int estado);
    // Runs the action of a button code (A, M, E, O, C, D, IMPORTAR, S).
    void accion(const QString& acc);
    // A click on the head of a list column (0-based).
    void alOrdenar(int columna);

protected:
    void reject() override;

private:
    Clientes::Datos datosPantalla() const;
    QWidget* campo(Clientes::Campo c) const;
    bool validoCliente();
    void alCambiarCuit();
    double claveFila(int fila) const;
    int buscoFila(double clave);
    int filaActual() const;

    std::unique_ptr<Ui::frmConsumo> ui;
    Declaracion m_declaracion;
    double m_claveSeleccionada = 0;
    double m_nroDomicilio = 1;
    QSqlQueryModel* m_modelo = nullptr;
    QStandardItemModel* m_domicilios = nullptr;
    int m_estado = 1;
    int m_orden = 1;
    QString m_textoOrden;
    int m_ordenDomi = 0;
    QString m_docCargado;
    QString m_cuitCargado;
    bool m_cargando = false;
    bool m_hayDomicilios = false;
};
