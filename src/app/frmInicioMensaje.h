#pragma once

#include <QDialog>
#include <memory>

class CMsgIni;

namespace Ui {
class frmInicioMensaje;
}

// The welcome screen shown at start while MsgConfig.Activo is on.
class frmInicioMensaje : public QDialog {
    Q_OBJECT
public:
    explicit frmInicioMensaje(QWidget* parent = nullptr);
    ~frmInicioMensaje() override;

    // Shows the screen modally when the welcome message is switched on; true when it was shown.
    static bool Ejecutar(QWidget* parent);

public slots:
    void reject() override;

private:
    void btnAyuda_Click();
    void btnInicio_Click();

    std::unique_ptr<Ui::frmInicioMensaje> ui;
    std::unique_ptr<CMsgIni> m_msg;
};
