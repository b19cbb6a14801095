#pragma once

#include "startup/Anfitrion.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmIngresoCuit;
}

// Asks for the taxpayer's CUIT when the program is started without one (from the desktop's menu): the
// taxpayers of the host file are offered in a list, and a typed CUIT must pass the CUIT rule.
class frmIngresoCuit : public QDialog {
    Q_OBJECT
public:
    explicit frmIngresoCuit(QWidget* parent = nullptr);
    ~frmIngresoCuit() override;

    // Shows the screen modally; the CUIT to start with, or empty when the clerk cancelled.
    static QString Ejecutar(QWidget* parent = nullptr);

    void cargo(const QList<Anfitrion::Contribuyente>& lista);
    QString cuitElegido() const { return m_cuit; }

private:
    void aceptar();
    void elegirFila();

    std::unique_ptr<Ui::frmIngresoCuit> ui;
    QList<Anfitrion::Contribuyente> m_lista;
    QString m_cuit;
};
