#pragma once

#include <functional>

#include <QString>
#include <QVariant>

class DbSession;
class QAbstractButton;
class QComboBox;
class QIcon;
class QLineEdit;
class QTableView;
class QWidget;

// The widget half of the screen chores: controls follow their tags by screen mode, lists are filled
// from queries, windows place themselves.
namespace UiHelper {

// Enables and shows every control under `form` by the ENABLED and VISIBLE keys of its tag.
void ApplyFormMode(QWidget* form, int mode);
// Resets the controls under the named containers (";"-enclosed names, or one name, or empty = all) to
// the DEF value of their tags: empty text, list index -1, unchecked.
void ClearContainer(QWidget* form, const QString& containers = QString());
// The first enabled, visible, empty control under the container whose tag does not say REQ=NO; the
// user is told "Debe completar este campo." and the control gets the focus. True when none is empty.
bool CheckRequired(QWidget* form, const QString& container = QString());
// Fills a list: one item per row in query order, the display column as text, the data column in UserRole.
void FillCombo(const DbSession& s, const QString& sql, QComboBox* combo, const QString& displayColumn,
               const QString& dataColumn, const QVariantList& params = {});
// Index of the item whose data equals `value`, or -1.
int FindComboItem(const QVariant& value, const QComboBox* combo);
QVariant ComboData(const QComboBox* combo);
void FocusControl(QWidget* control);
// Marks the sorted column in the grid's header; returns the new sort state (column from 1, negated when
// the same column is clicked again).
int MarkSortColumn(QTableView* grid, int column, int currentState);

// --- The keyboard, pictures and focus every screen shares. A screen calls, after building its widgets:
//   UiHelper::SetupButtonBar(this);                       pictures by ACC code, caption kept as text and tooltip
//   UiHelper::SetupKeys(this, {"O", "S"}, {"C", "S"});    Enter / Escape targets by ACC code or object name
//   UiHelper::FirstFocus(this, {"O", "S"});               when shown (and after a mode change, when it fits)
// and places itself with general::ubicoFormulario in its first show.

// Gives every button under `form` that carries an ACC tag the picture of its action code; its caption stays
// as visible text and becomes the tooltip when it has none. The buttons of one layout take the width of the
// widest, so a bar keeps its width whichever of them a mode shows.
void SetupButtonBar(QWidget* form);
// The picture of an action code ("A", "M", "E", "O", "C", "S", "I", "FG", "IMPORTAR", ...); null when none.
QIcon ButtonPicture(const QString& actionCode);
// Enter presses the focused button, or from any other control the first shown and enabled button named in
// `enter` (by ACC code or object name, in order of preference). Escape presses the first shown and enabled
// button named in `escape` and never closes the screen by itself. A control with the dynamic property
// "enterPropio" set to true keeps Enter for itself (a multi-line text, a grid that opens its row). Tab leaves
// the screen's grids instead of walking their cells.
void SetupKeys(QWidget* form, const QStringList& enter, const QStringList& escape);
// The first shown and enabled button under `form` named in `names` (ACC code or object name), or null.
QAbstractButton* FindButton(QWidget* form, const QStringList& names);
// Focus on the first enabled, shown, editable control in tab order; where there is none, on the first
// button named in `fallback`, else on the first button that can be pressed.
void FirstFocus(QWidget* form, const QStringList& fallback = {});
// Read-only text boxes take the window's background and leave the Tab order; editable ones get them back.
// ApplyFormMode calls it, so screens need it only after changing read-only states by hand.
void ApplyReadOnlyLook(QWidget* form);

// Makes a text box exactly wide enough for `characters` characters of its font (digits by default).
void SizeToChars(QLineEdit* box, int characters, QChar sample = QLatin1Char('0'));
// The one date field of the program: dd/mm/aaaa, typed as plain digits ("15012027") or with its slashes;
// a field left blank reads as empty.
void CampoFecha(QLineEdit* box);
QString TextoFecha(const QLineEdit* box);

QString tagOf(const QWidget* w);
void setTag(QWidget* w, const QString& tag);

// Runs `trabajo` with the hourglass shown, and answers what it answers.
bool conEspera(const std::function<bool()>& trabajo);

} // namespace UiHelper

namespace general {
// Places a window: left = (screen width - width) / h, top = (screen height - height) / v, inside the
// visible screen area; a window larger than the area is shrunk to it and never runs past it.
void ubicoFormulario(QWidget* form, int horizontalDivisor, int verticalDivisor);
} // namespace general
