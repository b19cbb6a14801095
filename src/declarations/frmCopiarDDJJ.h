#pragma once

#include "data/Declaracion.h"

#include <QDialog>
#include <memory>

namespace Ui {
class frmCopiarDDJJ;
}

// Turns a declaration into its next rectification.
class frmCopiarDDJJ : public QDialog {
    Q_OBJECT
public:
    explicit frmCopiarDDJJ(const DeclarationKey& origen, QWidget* parent = nullptr);
    ~frmCopiarDDJJ() override;

    // Shows the screen modally for the declaration `origen`; true when a copy was made.
    // `tipoOrigen` is the type text the declaration list shows.
    static bool Ejecutar(QWidget* parent, const DeclarationKey& origen, const QString& parTitulo,
                         const QString& tipoOrigen);

    // Fills the boxes from the declaration to copy.
    void preparo(const QString& parTitulo, const QString& tipoOrigen);
    bool copiaExitosa() const { return m_copiaExitosa; }
    bool chequeoDatos();
    void accion(const QString& acc);

private:
    std::unique_ptr<Ui::frmCopiarDDJJ> ui;
    DeclarationKey m_origen;
    bool m_copiaExitosa = false;
};
