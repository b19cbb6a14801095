/*
 * An event filter on a QLineEdit's key presses. Single-character keys without Ctrl, Alt or Meta go
 * to the character filter or the number filter, by mode; every other event passes through.
 * Returning true swallows the key; in that case the filter may write a replacement character or
 * the adjusted text into the field itself. instalar parents the filter to the field, so the filter
 * is deleted with it.
 */
#include "widgets/FiltroTeclas.h"

#include "data/Validacion.h"

#include <QKeyEvent>
#include <QLineEdit>

FiltroTeclas::FiltroTeclas(QLineEdit* campo, Modo modo, int maxEnteros, int maxDecimales)
    : QObject(campo), m_modo(modo), m_maxEnteros(maxEnteros), m_maxDecimales(maxDecimales) {}

FiltroTeclas* FiltroTeclas::instalar(QLineEdit* campo, Modo modo, int maxEnteros, int maxDecimales) {
    auto* filtro = new FiltroTeclas(campo, modo, maxEnteros, maxDecimales);
    campo->installEventFilter(filtro);
    return filtro;
}

bool FiltroTeclas::eventFilter(QObject* watched, QEvent* event) {
    auto* campo = qobject_cast<QLineEdit*>(watched);
    // Read-only fields and events that are not key presses are left alone.
    if (!campo || event->type() != QEvent::KeyPress || campo->isReadOnly()) return false;
    auto* tecla = static_cast<QKeyEvent*>(event);
    // Shortcuts (copy, paste, select all) and keys without a character keep their usual meaning.
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString texto = tecla->text();
    // Keys whose text is empty or longer than one character, such as arrows and function keys,
    // pass untouched.
    if (texto.size() != 1) return false;
    const char16_t u = texto.at(0).unicode();
    if (m_modo == Modo::Numerico) return filtroNumerico(campo, u);
    return filtroCaracter(campo, u);
}

bool FiltroTeclas::filtroCaracter(QLineEdit* campo, char16_t u) {
    // Editing keys (Backspace, Enter, Escape, Tab) keep working: the filter is about what gets typed.
    if (u < 32 || u == 127) return false;
    // Any character above Latin-1 is dropped.
    if (u > 255) return true;
    quint16 codigo = u;
    const quint16 resultado = Validacion::Caracter_Valido(codigo);
    if (resultado == 0) return true;
    // In CaracteresDigitos mode, a key the validator maps to anything but a digit is dropped.
    if (m_modo == Modo::CaracteresDigitos && (resultado < '0' || resultado > '9')) return true;
    // When the validator returns a different character, that character is inserted in place of the
    // key, and the original key is swallowed.
    if (resultado != u) {
        campo->insert(QString(QChar(resultado)));
        return true;
    }
    return false;
}

bool FiltroTeclas::filtroNumerico(QLineEdit* campo, char16_t u) {
    // Control characters pass, except Backspace, which goes through the number filter so that
    // deleting also follows the number rules; Delete (127) is left to QLineEdit.
    if (u < 32 && u != Validacion::kBackspace) return false;
    if (u == 127) return false;
    if (m_soloDigitos && u != Validacion::kBackspace && (u < '0' || u > '9')) return true;
    Validacion::CampoNumerico c;
    c.texto = campo->text();
    c.inicio = campo->hasSelectedText() ? campo->selectionStart() : campo->cursorPosition();
    c.largoSeleccion = int(campo->selectedText().size());
    const Validacion::CampoNumerico antes = c;
    quint16 codigo = u;
    Validacion::Filtrar_Numerico(c, codigo, m_maxEnteros, m_maxDecimales);
    const bool cambio = c.texto != antes.texto || c.inicio != antes.inicio || c.largoSeleccion != antes.largoSeleccion;
    // A result longer than the field's maxLength is thrown away, leaving the field unchanged.
    if (cambio && c.texto.size() <= campo->maxLength()) {
        campo->setText(c.texto);
        campo->setCursorPosition(c.inicio);
    }
    // Every printable key is swallowed here, so the text changes only through the setText above.
    return true;
}
