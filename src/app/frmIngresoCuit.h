#pragma once

#include "startup/Anfitrion.h"

#include <QDialog>

#include <functional>
#include <memory>

namespace Ui {
class frmIngresoCuit;
}

// Asks for the taxpayer's CUIT when the program is started without one (from the desktop's menu): the
// taxpayers of the host file are offered in a list, the last CUIT used first, and a typed CUIT must pass
// the CUIT rule. When the host file cannot be read the screen says so and offers to choose it.
class frmIngresoCuit : public QDialog {
    Q_OBJECT
public:
    explicit frmIngresoCuit(QWidget* parent = nullptr);
    ~frmIngresoCuit() override;

    // Shows the screen modally; the CUIT to start with, or empty when the clerk cancelled.
    static QString Ejecutar(QWidget* parent = nullptr);

    void cargo(const QList<Anfitrion::Contribuyente>& lista);
    // The host file could not be read: why, and the button to choose it.
    void faltaAnfitrion(const QString& error);
    // The CUIT to offer first (the last one used).
    void ofrezcoPrimero(const QString& cuit);

    // Asks for the host file (tests put a chooser here).
    static inline std::function<QString(QWidget*)> elegirArchivo;
    QString cuitElegido() const { return m_cuit; }

private:
    void aceptar();
    void elegirFila();
    void buscarArchivo();

    std::unique_ptr<Ui::frmIngresoCuit> ui;
    QList<Anfitrion::Contribuyente> m_lista;
    QString m_cuit;
};
