#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmCopiarDDJJ;
}

// Turns the current declaration into its next rectification.
class frmCopiarDDJJ : public QDialog {
    Q_OBJECT
public:
    explicit frmCopiarDDJJ(QWidget* parent = nullptr);
    ~frmCopiarDDJJ() override;

    // Shows the screen modally for the current declaration; true when a copy was made.
    // `tipoOrigen` is the type text the declaration list shows.
    static bool Ejecutar(QWidget* parent, const QString& parTitulo, const QString& tipoOrigen);

    // Fills the boxes from the current declaration.
    void preparo(const QString& parTitulo, const QString& tipoOrigen);
    bool copiaExitosa() const { return m_copiaExitosa; }
    bool chequeoDatos();
    void accion(const QString& acc);

private:
    std::unique_ptr<Ui::frmCopiarDDJJ> ui;
    bool m_copiaExitosa = false;
};
