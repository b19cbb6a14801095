#pragma once

#include "data/Declaracion.h"

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;

namespace Ui {
class MDI;
}

// The main window: the frame that holds the working windows, its menu and its status bar.
class MDI : public QMainWindow {
    Q_OBJECT
public:
    explicit MDI(QWidget* parent = nullptr);
    ~MDI() override;

    // Runs the start-up screen; false when the program must end.
    bool iniciar(const QStringList& arguments);
    // What follows the start-up: welcome screen, menu state, first working screen.
    void continuarInicio();
    QMdiArea* areaTrabajo() const;
    // The taxpayer of this run (found by the start-up).
    const Contribuyente& contribuyente() const { return m_contribuyente; }
    // Shows a working window inside the frame.
    void mostrarVentana(QWidget* window);

    // Hooks the other screens install (kept here so this window needs no knowledge of them).
    static inline std::function<void(MDI*)> abrirPantallaInicial;  // first working screen
    static inline std::function<bool(QWidget*)> mostrarBienvenida; // welcome screen when switched on
    static inline std::function<void(QWidget*)> cerrarSistema;     // shutdown screen

    // The first of the desktops' calculators found on the PATH, or empty.
    static QString calculadora();

    // Runs the shutdown once, whatever closes the window.
    void terminar();
    bool terminado() const { return m_terminado; }
    // A termination request of the system or the session: the open modal screens are left and the
    // window closes (running the shutdown).
    void solicitarCierre();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void actualizarReloj();
    void cambiarBienvenida();
    void abrirCalculadora();
    void verificarArchivo();
    void copiaSeguridad();
    void restaurarCopia();

    std::unique_ptr<Ui::MDI> ui;
    Contribuyente m_contribuyente;
    QLabel* m_kana = nullptr;
    QLabel* m_ins = nullptr;
    QLabel* m_hora = nullptr;
    QLabel* m_fecha = nullptr;
    bool m_insert = true;
    bool m_terminado = false;
    int m_intentosCierre = 0;
};
