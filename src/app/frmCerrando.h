#pragma once

#include <QDialog>
#include <memory>

namespace Ui {
class frmCerrando;
}

// The shutdown screen: reminds the user to back up the data while the databases are closed and
// compacted.
class frmCerrando : public QDialog {
    Q_OBJECT
public:
    explicit frmCerrando(QWidget* parent = nullptr);
    ~frmCerrando() override;

    // Shows the screen modally, does the whole shutdown and takes the screen away.
    static void Ejecutar(QWidget* parent);
    // The shutdown always proceeds.
    bool termino() const { return true; }

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override {}
    void closeEvent(QCloseEvent* event) override;

private:
    void cierro();

    std::unique_ptr<Ui::frmCerrando> ui;
    bool m_terminado = false;
};
