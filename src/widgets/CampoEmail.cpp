/*
 * The e-mail line edit: its validator refuses any whitespace as it is typed, and leaving the field
 * with text that Validacion::emailValido rejects shows one warning per distinct text.
 */
#include "widgets/CampoEmail.h"

#include "data/MessageService.h"
#include "data/Validacion.h"

#include <QRegularExpressionValidator>

CampoEmail::CampoEmail(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(50);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^\\s]*")), this));
}

bool CampoEmail::correcto() const {
    return Validacion::emailValido(texto());
}

QString CampoEmail::textoError() {
    return QStringLiteral("La dirección de correo electrónico ingresada es incorrecta.");
}

void CampoEmail::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // Remembering the warned text keeps the focus change caused by the warning box itself from
    // warning again about the same text.
    if (!isEnabled() || !isVisible() || correcto() || text() == m_ultimoAvisado) return;
    m_ultimoAvisado = text();
    msg().ShowWarning(textoError(), this);
}
