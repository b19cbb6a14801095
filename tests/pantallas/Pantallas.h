#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

// Every screen of the program as the screen tests and the screenshot program open it: made, filled with
// the small demo declaration and shown without a modal loop.
namespace Pantallas {

struct Pantalla {
    QString nombre;
    // Makes the screen (not yet shown); the declaration of the demo data is current.
    std::function<QWidget*()> crear;
    // Object name of the control that has the first focus (empty: not checked).
    QString primerFoco;
    // Object name of the button Enter presses from a field, and of the one Escape presses (empty: none).
    QString botonEnter;
    QString botonEscape;
    // Object name of a button that changes the mode in place (adding), without a modal box (empty: none).
    QString botonModo = {};
};

// Fills the started test program with a declaration holding customers and a signer.
void preparoDatos();
const QList<Pantalla>& todas();

} // namespace Pantallas
