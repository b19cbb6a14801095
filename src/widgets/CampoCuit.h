#pragma once

#include "data/Validacion.h"

#include <QLineEdit>

// The CUIT field: takes digits only, shows them as "99-99999999-9" while they are typed and checks
// prefix, check digit and the kinds of key it was told to accept when the user leaves it.
class CampoCuit : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoCuit(QWidget* parent = nullptr);

    void setTipos(const Validacion::TiposCuit& tipos) { m_tipos = tipos; }
    void setTipos(bool extPF, bool extPJ, bool nacPJ, bool nacPF) { m_tipos = {extPF, extPJ, nacPJ, nacPF}; }
    Validacion::TiposCuit tipos() const { return m_tipos; }
    void setTextoError(const QString& texto) { m_textoError = texto; }
    QString textoError() const { return m_textoError; }
    // Whether leaving the field with a wrong CUIT warns (on by default); off where the screen checks on accepting.
    void setAvisoAlSalir(bool aviso) { m_avisoAlSalir = aviso; }

    // Shows a CUIT given with or without separators.
    void setCuit(const QString& cuit);
    QString digitos() const;
    // True when the field holds a whole CUIT of an accepted kind.
    bool correcto() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void ponerDigitos(const QString& digitos, int digitosAntesDelCursor);

    Validacion::TiposCuit m_tipos;
    QString m_textoError = QStringLiteral("El número de documento ingresado es incorrecto.");
    QString m_ultimoAvisado;
    bool m_avisoAlSalir = true;
};
