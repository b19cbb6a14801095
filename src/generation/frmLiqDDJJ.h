#pragma once

#include "data/Declaracion.h"

#include <QDialog>
#include <functional>
#include <memory>

class RegistrosDDJJ;

class FrmRutaXml;

namespace Ui {
class frmLiqDDJJ;
}

// The generation screen of one declaration: due date, checks, destination, records, archive.
class frmLiqDDJJ : public QDialog {
    Q_OBJECT
public:
    explicit frmLiqDDJJ(const Declaracion& declaracion, QWidget* parent = nullptr);
    ~frmLiqDDJJ() override;

    // Entry from the declaration list: shows the screen modally for the declaration and discards it; the
    // title is the list's (empty: the screen's own, without the presentation type).
    static void Ejecutar(QWidget* parent, const Declaracion& declaracion, const QString& titulo = QString());

    // How the destination dialog is shown (tests answer it without a modal loop).
    static inline std::function<int(FrmRutaXml&)> mostrarDestino;

    void cargoDatosDDJJ();
    void pongoEstado(int modo);
    // The generate button: checks, destination, generation, mark. The archive's path, or empty.
    QString genero();
    QString ultimoArchivo() const { return m_archivo; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void accion();
    void restauro();
    void muestroAvance(const RegistrosDDJJ& registros, int porcentaje);

    std::unique_ptr<Ui::frmLiqDDJJ> ui;
    const Declaracion m_declaracion;
    int m_modo = 1;
    bool m_cargado = true; // the declaration was read without error
    bool m_avisado = false;
    QString m_descripPresentacion = QStringLiteral(" ");
    QString m_archivo;
};
