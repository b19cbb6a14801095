/*
 * The base dialog for long work. comienzo and termino mark the start and end of a run and relabel
 * the exit button. During a run, Escape, the close box and the button only set a flag that
 * cancelado() reports; outside a run they close the window. F1 opens the help page for the
 * dialog's context.
 */
#include "widgets/DialogoTrabajo.h"

#include "widgets/Ayuda.h"
#include "widgets/UiHelperForms.h"

#include <QKeyEvent>
#include <QPushButton>

DialogoTrabajo::DialogoTrabajo(int contextoAyuda, QWidget* parent) : QDialog(parent), m_ayuda(contextoAyuda) {}

void DialogoTrabajo::comienzo(QPushButton* salir, const QString& ayudaCancelar) {
    m_enCurso = true;
    // Clears a flag left by an earlier stopped run, so the new run does not stop at once.
    m_cancelar = false;
    salir->setText(QStringLiteral("Cancelar"));
    salir->setToolTip(ayudaCancelar);
}

void DialogoTrabajo::termino(QPushButton* salir) {
    m_enCurso = false;
    salir->setText(QStringLiteral("Salir"));
    salir->setToolTip(QStringLiteral("Salir"));
}

void DialogoTrabajo::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The window is placed only on its first show, so a window the user moved keeps its position
    // when shown again.
    if (!m_ubicado) {
        m_ubicado = true;
        general::ubicoFormulario(this, 2, 2);
    }
    UiHelper::FirstFocus(this, {QStringLiteral("S")});
}

void DialogoTrabajo::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        Ayuda::mostrar(this, m_ayuda);
        return;
    }
    // Escape goes through salir instead of QDialog's own handling, so during a run it stops the
    // work rather than closing the window.
    if (event->key() == Qt::Key_Escape) {
        salir();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialogoTrabajo::reject() {
    // Closing while the work runs stops it first; the window closes once it has.
    if (m_enCurso) {
        m_cancelar = true;
        return;
    }
    QDialog::reject();
}

void DialogoTrabajo::salir() {
    if (m_enCurso)
        m_cancelar = true;
    else
        reject();
}
