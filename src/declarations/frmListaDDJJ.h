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
// clearing them, and the tree that opens the work screens of the selected one. Every move of the
// selection publishes it as the current declaration.
class frmListaDDJJ : public QDialog {
    Q_OBJECT
public:
    explicit frmListaDDJJ(QWidget* parent = nullptr);
    ~frmListaDDJJ() override;

    // Opens the list modally.
    static void Ejecutar(QWidget* parent);

    // Set by the signer screen right before it opens the list; cleared by the first service selection.
    static inline bool AperturaLista = false;

    // Work screens built elsewhere, opened from the tree with the caption to show; an empty hook opens
    // nothing. Customer list ("consu"), generation screen ("liq"), fines with editing allowed ("mul").
    static inline std::function<void(QWidget*, const QString&)> abrirClientes;
    static inline std::function<void(QWidget*, const QString&)> abrirPresentacion;
    static inline std::function<void(QWidget*, const QString&)> abrirMultas;

    // Opening steps before the screen is shown; false (error shown) when it cannot open.
    bool inicializar();
    int modo() const { return m_modo; }
    qint64 servicio() const { return m_servicio; }
    QSqlQueryModel* modelo() const { return m_modelo; }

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
    DeclarationKey claveFila(int fila) const;
    QString criterioClave(const DeclarationKey& clave) const;
    QString criterioActual() const;
    int filaActual() const;

    std::unique_ptr<Ui::frmListaDDJJ> ui;
    QSqlQueryModel* m_modelo = nullptr;
    int m_modo = 4;
    qint64 m_servicio = 0;
    int m_orden = 1;
    QString m_textoOrden;
    bool m_programando = false;
};
