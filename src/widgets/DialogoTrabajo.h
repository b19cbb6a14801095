#pragma once

#include <QDialog>

class QPushButton;

// A window that runs a long work in itself (a check, a review) and shows its result: placed on its first
// show with the focus on "Salir"; F1 opens its help page; Escape, the close box or the exit button stop
// the work while it runs (the window stays, showing what was done) and close the window otherwise.
class DialogoTrabajo : public QDialog {
    Q_OBJECT
public:
    DialogoTrabajo(int contextoAyuda, QWidget* parent = nullptr);

    bool enCurso() const { return m_enCurso; }

protected:
    // Marks the start and the end of the work; the exit button reads "Cancelar" meanwhile.
    void comienzo(QPushButton* salir, const QString& ayudaCancelar);
    void termino(QPushButton* salir);
    // Whether the user asked to stop the work.
    bool cancelado() const { return m_cancelar; }
    // The exit button's action.
    void salir();

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    int m_ayuda;
    bool m_enCurso = false;
    bool m_cancelar = false;
    bool m_ubicado = false;
};
