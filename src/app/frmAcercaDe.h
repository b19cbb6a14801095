#pragma once

#include "data/Declaracion.h"

#include <QDialog>
#include <QStringList>
#include <memory>

namespace Ui {
class frmAcercaDe;
}

// The start-up screen, which doubles as the about box.
class frmAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit frmAcercaDe(QWidget* parent = nullptr);
    ~frmAcercaDe() override;

    // True when shown as the start-up screen: activation runs the start-up sequence.
    bool comienzo = false;
    QStringList arguments;
    // After the start-up: whether the program can go on.
    bool inicioCorrecto() const { return m_ok; }
    // The taxpayer the start-up found (valid once it succeeded).
    const Contribuyente& contribuyente() const { return m_contribuyente; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // While the start-up runs, the screen cannot be closed by the user.
    void reject() override;

private:
    void runSequence();
    void setProgress(const QString& caption);
    void showUpdating(bool on);

    std::unique_ptr<Ui::frmAcercaDe> ui;
    bool m_started = false;
    bool m_ok = false;
    Contribuyente m_contribuyente;
    bool m_secuenciaTerminada = false;
};
