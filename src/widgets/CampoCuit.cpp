#include "widgets/CampoCuit.h"

#include "data/MessageService.h"
#include "data/general.h"

#include <QKeyEvent>

CampoCuit::CampoCuit(QWidget* parent) : QLineEdit(parent) {
    setMaxLength(13);
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("99-99999999-99")) + 12);
    // Pasted or cut text is brought back to the CUIT layout.
    connect(this, &QLineEdit::textEdited, this, [this](const QString& t) {
        const QString d = general::soloDigitos(t).left(11);
        ponerDigitos(d, int(d.size()));
    });
}

void CampoCuit::setCuit(const QString& cuit) {
    setText(Validacion::formatoCuit(cuit));
}

QString CampoCuit::digitos() const {
    return general::soloDigitos(text());
}

bool CampoCuit::correcto() const {
    return Validacion::cuitAceptado(text(), m_tipos);
}

void CampoCuit::ponerDigitos(const QString& d, int k) {
    setText(Validacion::formatoCuit(d));
    setCursorPosition(k <= 2 ? k : (k <= 10 ? k + 1 : k + 2));
}

void CampoCuit::keyPressEvent(QKeyEvent* event) {
    if (isReadOnly() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    const bool borrar = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const QString t = event->text();
    const bool digito = t.size() == 1 && t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9');
    if (!borrar && !digito) {
        // Navigation and dialog keys go on; any other character is dropped.
        if (t.isEmpty() || t.at(0).unicode() < 32)
            QLineEdit::keyPressEvent(event);
        else
            event->accept();
        return;
    }
    const QString actual = text();
    const int inicio = hasSelectedText() ? selectionStart() : cursorPosition();
    const int largo = int(selectedText().size());
    const int a = int(general::soloDigitos(actual.left(inicio)).size());
    const int b = int(general::soloDigitos(actual.left(inicio + largo)).size());
    QString d = general::soloDigitos(actual);
    int k = a;
    if (digito) {
        if (d.size() - (b - a) >= 11) return;
        d = d.left(a) + t + d.mid(b);
        k = a + 1;
    } else if (b > a) {
        d = d.left(a) + d.mid(b);
    } else if (event->key() == Qt::Key_Backspace) {
        if (a == 0) return;
        d = d.left(a - 1) + d.mid(a);
        k = a - 1;
    } else {
        d = d.left(a) + d.mid(a + 1);
    }
    ponerDigitos(d, k);
    event->accept();
}

void CampoCuit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // One warning per text, so the box taking the focus does not warn again. A box or another window taking
    // the focus is no leaving of the field: the screen's own check may be the one showing that box.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) return;
    if (!m_avisoAlSalir || !isEnabled() || !isVisible() || text().isEmpty() || correcto() ||
        text() == m_ultimoAvisado)
        return;
    m_ultimoAvisado = text();
    msg().ShowWarning(m_textoError, this);
}
