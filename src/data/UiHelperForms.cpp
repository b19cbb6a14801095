/*
 * The widget half of UiHelper. It walks every descendant widget of a form and acts on the
 * ";"-separated key=value text in its "tag" property. ENABLED and VISIBLE mode lists set each
 * control's state for a mode, DEF restores defaults, and REQ decides which empty controls block
 * saving, optionally limited to named containers. It also fills and searches combo boxes, moves
 * focus, marks the sort column of a grid, and places a form on its screen.
 */
#include "data/UiHelperForms.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

namespace UiHelper {

QString tagOf(const QWidget* w) {
    return w->property("tag").toString();
}
void setTag(QWidget* w, const QString& tag) {
    w->setProperty("tag", tag);
}

// Only keys present act, so a control without ENABLED keeps its current state. For example,
// "ENABLED=%1%2%" in mode 3 disables the control.
void ApplyFormMode(QWidget* form, int mode) {
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QString tag = tagOf(w);
        if (tag.isEmpty()) continue;
        if (HasTagKey(tag, QStringLiteral("ENABLED")))
            w->setEnabled(ModeListContains(GetTagValue(tag, QStringLiteral("ENABLED")), mode));
        if (HasTagKey(tag, QStringLiteral("VISIBLE")))
            w->setVisible(ModeListContains(GetTagValue(tag, QStringLiteral("VISIBLE")), mode));
    }
}

namespace {
// Ancestors are checked up to and including the form itself, and unnamed ones are skipped.
// `containers` is either one exact name or a ';'-enclosed list such as ";pnlA;pnlB;". A blank
// value accepts every control.
bool underContainers(QWidget* w, QWidget* form, const QString& containers) {
    if (containers.trimmed().isEmpty()) return true;
    for (QWidget* p = w->parentWidget(); p && p != form->parentWidget(); p = p->parentWidget()) {
        const QString name = p->objectName();
        if (name.isEmpty()) continue;
        if (containers.compare(name, Qt::CaseInsensitive) == 0 ||
            containers.contains(QLatin1Char(';') + name + QLatin1Char(';'), Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// A combo counts as empty only with no selection. Check boxes and other widgets never count as
// empty, so they never fail the check.
bool isEmptyControl(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text().trimmed().isEmpty();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex() < 0;
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText().trimmed().isEmpty();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().trimmed().isEmpty();
    return false;
}
} // namespace

// A combo's DEF is an item index, and an empty DEF means no selection. For check and radio
// buttons, any nonzero number means checked.
void ClearContainer(QWidget* form, const QString& containers) {
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QString tag = tagOf(w);
        if (!HasTagKey(tag, QStringLiteral("DEF")) || !underContainers(w, form, containers)) continue;
        const QString def = GetTagValue(tag, QStringLiteral("DEF"));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(def);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            c->setCurrentIndex(def.isEmpty() ? -1 : def.toInt());
        else if (auto* b = qobject_cast<QCheckBox*>(w))
            b->setChecked(def.toInt() != 0);
        else if (auto* r = qobject_cast<QRadioButton*>(w))
            r->setChecked(def.toInt() != 0);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            t->setPlainText(def);
        else if (auto* t = qobject_cast<QTextEdit*>(w))
            t->setPlainText(def);
    }
}

// Every tagged control counts as required unless its REQ is NO, even when the tag has no REQ key.
// Disabled or hidden controls are skipped. The first empty one, in findChildren order, gets the
// warning and the focus.
bool CheckRequired(QWidget* form, const QString& container) {
    const auto children = form->findChildren<QWidget*>();
    for (QWidget* w : children) {
        const QString tag = tagOf(w);
        if (tag.isEmpty() ||
            GetTagValue(tag, QStringLiteral("REQ")).compare(QLatin1String("NO"), Qt::CaseInsensitive) == 0)
            continue;
        if (!w->isEnabled() || !w->isVisibleTo(form) || !underContainers(w, form, container)) continue;
        if (isEmptyControl(w)) {
            msg().ShowWarning(QStringLiteral("Debe completar este campo."), w);
            FocusControl(w);
            return false;
        }
    }
    return true;
}

void FillCombo(const DbSession& s, const QString& sql, QComboBox* combo, const QString& displayColumn,
               const QString& dataColumn, const QVariantList& params) {
    // Signals are blocked so that clearing and refilling do not fire the combo's change handlers.
    // The combo ends with no selection.
    const QSignalBlocker block(combo);
    combo->clear();
    QSqlQuery q = s.query(sql, params);
    const int textIdx = q.record().indexOf(displayColumn);
    const int dataIdx = q.record().indexOf(dataColumn);
    while (q.next())
        combo->addItem(q.value(textIdx).toString(), q.value(dataIdx));
    combo->setCurrentIndex(-1);
}

int FindComboItem(const QVariant& value, const QComboBox* combo) {
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant d = combo->itemData(i);
        bool a = false, b = false;
        const double x = d.toDouble(&a), y = value.toDouble(&b);
        // When both sides are numbers they compare numerically, so 5 matches "5.0"; otherwise they
        // are compared as text.
        if ((a && b && x == y) || (!(a && b) && d.toString() == value.toString())) return i;
    }
    return -1;
}

// With no selection this gives an invalid QVariant.
QVariant ComboData(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? QVariant() : combo->itemData(combo->currentIndex());
}

// Null, disabled or hidden controls are ignored without a message.
void FocusControl(QWidget* control) {
    if (control && control->isEnabled() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
}

// `column` counts from 1, as in the sort state, while the header counts from 0.
int MarkSortColumn(QTableView* grid, int column, int currentState) {
    const int state = NextSortState(currentState, column);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(column - 1, state > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    return state;
}

} // namespace UiHelper

namespace general {

// A divisor of 2 centres the form: in an area 1000 wide, a form 400 wide is placed at left+300. A
// divisor of 0 returns early rather than divide by zero.
void ubicoFormulario(QWidget* form, int horizontalDivisor, int verticalDivisor) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen || horizontalDivisor == 0 || verticalDivisor == 0) return;
    const QRect area = screen->availableGeometry();
    const QSize size = form->frameGeometry().size();
    form->move(area.left() + (area.width() - size.width()) / horizontalDivisor,
               area.top() + (area.height() - size.height()) / verticalDivisor);
}

} // namespace general
