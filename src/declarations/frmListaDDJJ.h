#pragma once

#include "data/general.h"

#include <QDialog>
#include <functional>
#include <memory>

class QKeyEvent;
class QSqlQueryModel;
class QTreeWidgetItem;

namespace Ui {
class frmListaDDJJ;
}

// The declaration list: the taxpayer's declarations of one service, adding, deleting, copying and
// clearing them, and the tree that opens the work screens of the selected one. The selected declaration
// is the one the work screens opened from the tree are handed.
class frmListaDDJJ : public QDialog {
    Q_OBJECT
public:
    // `apertura`: opened by the signer screen, whose first selection only shows the first declaration.
    explicit frmListaDDJJ(const Contribuyente& contribuyente, bool apertura = false, QWidget* parent = nullptr);
    ~frmListaDDJJ() override;

    // Opens the list modally.
    static void Ejecutar(QWidget* parent, const Contribuyente& contribuyente, bool apertura = false);

    // Work screens built elsewhere, opened from the tree for the selected declaration with the caption to
    // show; an empty hook opens nothing. Customer list ("consu"), generation screen ("liq"), fines with
    // editing allowed ("mul").
    using AbroPantalla = std::function<void(QWidget*, const QString&, const Declaracion&)>;
    static inline AbroPantalla abrirClientes;
    static inline AbroPantalla abrirPresentacion;
    static inline AbroPantalla abrirMultas;

    // Opening steps before the screen is shown; false (error shown) when it cannot open.
    bool inicializar();
    int modo() const { return m_modo; }
    qint64 servicio() const { return m_servicio; }
    QSqlQueryModel* modelo() const { return m_modelo; }
    // The selected declaration (an invalid key when none is).
    const DeclarationKey& declaracionActual() const { return m_declaracion.clave; }

    void cargoLista(bool mantenerSeleccion, const QString& criterio = QString());
    void muestroSeleccion();
    void armoArbol();
    // Runs the action of a button code (A, O, C, E, T, R, S).
    void accion(const QString& acc);
    // Double-click or Enter on a tree node.
    void abroNodo(QTreeWidgetItem* nodo);

    static constexpr int kRolClave = Qt::UserRole;
    static constexpr int kRolImagen = Qt::UserRole + 1;

protected:
private:
    void ponerModo(int modo);
    void definoGrilla();
    void alElegirServicio();
    void angostoPresentacion();
    void alElegirPresentacion();
    void alElegirTipo();
    void alDejarAnio();
    void alOrdenar(int columna);
    bool validoDatos();
    bool agregoDeclaracion();
    void pintoNodo(QTreeWidgetItem* nodo);
    void tomoTeclado(QWidget* foco);
    DeclarationKey claveFila(int fila) const;
    QString criterioClave(const DeclarationKey& clave) const;
    QString criterioActual() const;
    int filaActual() const;

    std::unique_ptr<Ui::frmListaDDJJ> ui;
    Declaracion m_declaracion; // the taxpayer and the selected declaration
    bool m_apertura = false;   // the first selection after the signer screen opened the list
    QSqlQueryModel* m_modelo = nullptr;
    int m_modo = 4;
    qint64 m_servicio = 0;
    int m_orden = 1;
    QString m_textoOrden;
    bool m_programando = false;
};
