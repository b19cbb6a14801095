#pragma once

#include "verification/VerificadorArchivo.h"

#include "widgets/DialogoTrabajo.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace Ui {
class frmVerificarArchivo;
}

// The findings of the archive checker for one or more archives, the same lines the batch command
// prints; they can be saved. A long archive shows its progress, and Escape (or "Salir") stops it.
class frmVerificarArchivo : public DialogoTrabajo {
    Q_OBJECT
public:
    explicit frmVerificarArchivo(QWidget* parent = nullptr);
    ~frmVerificarArchivo() override;

    // Asks for the archives (starting in `carpeta`) and shows their findings; nothing when none is chosen.
    static void Ejecutar(QWidget* parent, const QString& carpeta);

    // Checks the archives one after the other, showing each one's lines as it ends.
    void verifico(const QStringList& archivos);
    QStringList lineas() const { return m_lineas; }
    const QList<VerificadorArchivo::Resultado>& resultados() const { return m_resultados; }
    // Saves the lines: text (UTF-8), or CSV / JSON by the file's extension. False when it could not.
    bool guardo(const QString& path);

    // The file dialogs (tests answer them without a modal loop).
    static inline std::function<QStringList(QWidget*, const QString& carpeta)> elegirArchivos;
    static inline std::function<QString(QWidget*)> elegirDestino;

private:
    void guardar();

    std::unique_ptr<Ui::frmVerificarArchivo> ui;
    QStringList m_lineas;
    QList<VerificadorArchivo::Resultado> m_resultados;
};
