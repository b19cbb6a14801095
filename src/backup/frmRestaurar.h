#pragma once

#include "backup/Restauracion.h"
#include "widgets/DialogoTrabajo.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class frmRestaurar;
}

// "Restaurar copia": the backups found, newest first, with their date, size and declarations, or another
// file; after a confirmation the program's sessions are closed, the copy is restored and they are opened
// again.
class frmRestaurar : public DialogoTrabajo {
    Q_OBJECT
public:
    // What the screen asks of the running program around the restore: let the own database go, and take it
    // up again (false when it cannot: the program must then end).
    struct Sesiones {
        std::function<void()> cierro;
        std::function<bool()> reabro;
    };

    frmRestaurar(const QStringList& carpetas, Sesiones sesiones, QWidget* parent = nullptr);
    ~frmRestaurar() override;

    // Shows the screen; true when a copy was restored.
    static bool Ejecutar(QWidget* parent, const QStringList& carpetas, Sesiones sesiones);

    // The copies listed, in their order.
    QStringList copias() const;
    // Adds a file chosen by the user at the top of the list, selected; false when it is no copy to restore.
    bool agrego(const QString& archivo);
    // Restores the selected copy after the confirmation; true when it was restored.
    bool restauro();
    bool restaurada() const { return m_restaurada; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void lleno(const QStringList& carpetas);
    void fila(const QString& archivo, const Restauracion::Examen& e, bool arriba);
    void otroArchivo();
    void ajustoBotones();

    std::unique_ptr<Ui::frmRestaurar> ui;
    Sesiones m_sesiones;
    bool m_restaurada = false;
};
