#pragma once

#include "fines/Multas.h"

#include <QDialog>
#include <functional>
#include <memory>

class FrmRutaXml;

namespace Ui {
class FrmOpPresIntMul;
}

// The presentation of one fine: destination, data and control documents, archive, then the payment form
// in the print preview.
class FrmOpPresIntMul : public QDialog {
    Q_OBJECT
public:
    FrmOpPresIntMul(const Declaracion& declaracion, const Multas::DatosMulta& multa, QWidget* parent = nullptr);
    ~FrmOpPresIntMul() override;

    void setComentario(const QString& texto);
    // The "GenDis" button; the archive's path, or empty.
    QString genero();
    QString ultimoArchivo() const { return m_archivo; }

    // How the destination dialog is shown (tests answer it without a modal loop).
    static inline std::function<int(FrmRutaXml&)> mostrarDestino;
    // Whether the last payment form could not be prepared (its error was shown and this screen closed).
    bool formularioFallido() const { return m_formularioFallido; }

    // What prints the payment form once the archive is made (the fines screen sets it); false when the
    // form could not be prepared.
    static inline std::function<bool(QWidget*, const Declaracion&, const Multas::DatosMulta&)> imprimoFormulario;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<Ui::FrmOpPresIntMul> ui;
    const Declaracion m_declaracion;
    Multas::DatosMulta m_multa;
    QDate m_vencimiento;
    QString m_archivo;
    bool m_ubicado = false;
    bool m_formularioFallido = false;
};
