#pragma once

#include <QLineEdit>

// The e-mail field: at most 50 characters, no blanks; when left with an address that cannot be one,
// the user is told.
class CampoEmail : public QLineEdit {
    Q_OBJECT
public:
    explicit CampoEmail(QWidget* parent = nullptr);
    QString texto() const { return text().trimmed(); }
    bool correcto() const;
    static QString textoError();

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString m_ultimoAvisado;
};
