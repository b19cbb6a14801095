#pragma once

#include <QString>
#include <QVariant>

class DbSession;
class QComboBox;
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

QString tagOf(const QWidget* w);
void setTag(QWidget* w, const QString& tag);

} // namespace UiHelper

namespace general {
// Places a window: left = (screen width - width) / h, top = (screen height - height) / v.
void ubicoFormulario(QWidget* form, int horizontalDivisor, int verticalDivisor);
} // namespace general
