#pragma once

#include <QDialog>
#include <functional>
#include <memory>

class QFileSystemModel;

namespace Ui {
class FrmRutaXml;
}

// The destination of a generation: a folder tree that opens on the taxpayer's default folder, a field where
// the folder can be typed, a button for a new folder, and a question before an earlier archive of the same
// declaration would be replaced.
class FrmRutaXml : public QDialog {
    Q_OBJECT
public:
    // Opens on `carpeta` (the taxpayer's default folder).
    explicit FrmRutaXml(const QString& carpeta, QWidget* parent = nullptr);
    ~FrmRutaXml() override;

    void setDevolverNombreXML(const QString& nombre) { m_nombre = nombre; }
    QString DevolverNombreXML() const { return m_nombre; }
    // The chosen folder, without a trailing separator.
    QString DevolverRuta() const { return m_ruta; }
    bool CerroAceptando() const { return m_aceptado; }
    // The user's answer to the overwrite question; false when it was not asked (no earlier archive).
    bool sobreescribir() const { return m_sobreescribir; }
    // Asks for the destination of the archive `nombre`, through `mostrar` when given (the tests answer
    // there) or as a modal window; true when the user accepted a folder.
    bool pido(const QString& nombre, const std::function<int(FrmRutaXml&)>& mostrar);

    // Opens the tree on a folder and makes it the chosen one.
    void elijoCarpeta(const QString& carpeta);
    // The accept button: takes a typed folder (refused when it does not exist), then closes accepted unless
    // the user refuses to overwrite an earlier archive.
    void acepto();
    // "Nueva carpeta": a folder of the name asked for, inside the chosen one, becomes the chosen one.
    void nuevaCarpeta();

    // Asks the new folder's name (tests answer here).
    static inline std::function<QString(QWidget*)> pedirNombre;

private:
    void accion();

    std::unique_ptr<Ui::FrmRutaXml> ui;
    QFileSystemModel* m_modelo = nullptr;
    QString m_nombre;
    QString m_ruta;
    bool m_aceptado = false;
    bool m_sobreescribir = false;
    bool m_enVista = false; // the chosen folder's branch has been read and opened
};
