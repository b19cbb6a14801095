#pragma once

class QWidget;

// A frame in the selection colour around the control of a screen that has the keyboard focus: from the
// moment the screen opens (not only after the first Tab), and around lists, trees and grids too, so the
// clerk always sees where the keys go.
namespace MarcoFoco {

// Follows the focus inside `form` for as long as the form lives.
void instalo(QWidget* form);
// The control the frame surrounds when `foco` has the focus (a drop-down list rather than its text box);
// null when it shows none.
QWidget* rodeado(QWidget* foco);

} // namespace MarcoFoco
