#pragma once

#include "widgets/DialogoTrabajo.h"

#include <functional>
#include <memory>

class DbSession;

namespace Ui {
class frmRespaldo;
}

// "Copia de seguridad": a checked copy of the own database into a folder, through the running program's
// session. A large database shows its progress, and Escape stops it; the end names the copy and offers to
// open its folder.
class frmRespaldo : public DialogoTrabajo {
    Q_OBJECT
public:
    frmRespaldo(const DbSession& sesion, QWidget* parent = nullptr);
    ~frmRespaldo() override;

    static void Ejecutar(QWidget* parent, const DbSession& sesion);

    // Makes the copy into the folder of the field; the copy's path, or empty when it was not made.
    QString copio();

    // The folder dialog (tests answer it without a modal loop).
    static inline std::function<QString(QWidget*, const QString& carpeta)> elegirCarpeta;

private:
    void examinar();

    std::unique_ptr<Ui::frmRespaldo> ui;
    const DbSession& m_sesion;
};
