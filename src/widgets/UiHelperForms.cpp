#include "widgets/UiHelperForms.h"

#include "data/DbSession.h"
#include "data/MessageService.h"
#include "data/UiHelper.h"
#include "widgets/MarcoFoco.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QTabWidget>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStyle>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

// The button pictures live in this library; the resource is registered at its first use.
static void registroPinturas() {
    static const bool hecho = [] {
        Q_INIT_RESOURCE(botones);
        return true;
    }();
    Q_UNUSED(hecho);
}

namespace UiHelper {

QString tagOf(const QWidget* w) {
    return w->property("tag").toString();
}
void setTag(QWidget* w, const QString& tag) {
    w->setProperty("tag", tag);
}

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
    ApplyReadOnlyLook(form);
}

namespace {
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

bool isEmptyControl(QWidget* w) {
    // A masked field left blank still shows its separators ("//").
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        const QString t = e->text();
        return e->inputMask().isEmpty()
                   ? t.trimmed().isEmpty()
                   : std::none_of(t.cbegin(), t.cend(), [](QChar c) { return c.isLetterOrNumber(); });
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentIndex() < 0;
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText().trimmed().isEmpty();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return t->toPlainText().trimmed().isEmpty();
    return false;
}
} // namespace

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
        if ((a && b && x == y) || (!(a && b) && d.toString() == value.toString())) return i;
    }
    return -1;
}

QVariant ComboData(const QComboBox* combo) {
    return combo->currentIndex() < 0 ? QVariant() : combo->itemData(combo->currentIndex());
}

void FocusControl(QWidget* control) {
    if (control && control->isEnabled() && control->isVisible()) control->setFocus(Qt::OtherFocusReason);
}

int MarkSortColumn(QTableView* grid, int column, int currentState) {
    const int state = NextSortState(currentState, column);
    grid->horizontalHeader()->setSortIndicatorShown(true);
    grid->horizontalHeader()->setSortIndicator(column - 1, state > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    return state;
}

namespace {

QString actionCode(const QWidget* w) {
    return GetTagValue(tagOf(w), QStringLiteral("ACC"));
}

bool editable(QWidget* w) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) return !e->isReadOnly();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return !t->isReadOnly();
    if (auto* t = qobject_cast<QTextEdit*>(w)) return !t->isReadOnly();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) return !s->isReadOnly();
    return qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w);
}

// Enter and Escape reach the screen when the control with the focus leaves them unused (line edits, lists and
// buttons without a default role all do); the screen then presses the button its keyboard names. Watching
// the whole application, it also sees the key reach the control first: when the control's own handling
// (a field's leave check) showed a message, Enter presses nothing more.
// A drop-down list opened with nothing chosen shows its first entry as current without marking it, so the
// first ↓ would take the second entry. The first ↓ (or ↑) after such an opening takes the first entry.
class AperturaLista : public QObject {
public:
    AperturaLista(QComboBox* combo) : QObject(combo), m_combo(combo) { combo->view()->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        Q_UNUSED(watched);
        switch (event->type()) {
        case QEvent::Show:
            m_recien = m_combo->currentIndex() < 0 && m_combo->count() > 0;
            break;
        case QEvent::Hide:
            m_recien = false;
            break;
        case QEvent::KeyPress: {
            if (!m_recien) break;
            m_recien = false;
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla != Qt::Key_Down && tecla != Qt::Key_Up) break;
            QAbstractItemView* v = m_combo->view();
            v->setCurrentIndex(v->model()->index(0, m_combo->modelColumn(), v->rootIndex()));
            return true;
        }
        default:
            break;
        }
        return false;
    }

private:
    QComboBox* m_combo;
    bool m_recien = false;
};

class TeclasPantalla : public QObject {
public:
    TeclasPantalla(QWidget* form, QStringList enter, QStringList escape)
        : QObject(form), m_form(form), m_enter(std::move(enter)), m_escape(std::move(escape)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (cambioPestania(watched, key->key(), mods)) return true;
        if (mods != Qt::NoModifier) return false;
        if (watched != m_form) {
            // The field the key is for (a screen may sit in the main window's work area: its fields' window
            // is then the main window, not the screen).
            if (watched == m_form->focusWidget() && watched->isWidgetType() &&
                m_form->isAncestorOf(static_cast<QWidget*>(watched)))
                m_usos = MessageService::instance().usos;
            return false;
        }
        if (key->key() == Qt::Key_Escape) {
            if (QAbstractButton* b = FindButton(m_form, m_escape)) b->click();
            return true;
        }
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        if (m_form->focusWidget() == nullptr || m_form->focusWidget() == m_form)
            m_usos = MessageService::instance().usos;
        QWidget* focus = m_form->focusWidget();
        if (focus && focus->property("enterPropio").toBool()) return true;
        // A check box or option keeps Space for itself; Enter from it acts as from any field.
        if (auto* b = qobject_cast<QAbstractButton*>(focus);
            b && b->isEnabled() && b->isVisible() && !qobject_cast<QCheckBox*>(b) && !qobject_cast<QRadioButton*>(b)) {
            b->click();
            return true;
        }
        if (m_usos != MessageService::instance().usos) return true;
        if (QAbstractButton* b = FindButton(m_form, m_enter)) b->click();
        return true;
    }

private:
    // Ctrl+Tab / Ctrl+PageDown and Ctrl+Shift+Tab / Ctrl+PageUp move through a tabbed screen's tabs wherever
    // the focus is, a button outside the tabs or a field of a tab shown for reading included; tabs hidden
    // or disabled for the declaration are passed over.
    bool cambioPestania(QObject* watched, int tecla, Qt::KeyboardModifiers mods) {
        if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier))) return false;
        int paso = 0;
        if (tecla == Qt::Key_Tab)
            paso = (mods & Qt::ShiftModifier) ? -1 : 1;
        else if (tecla == Qt::Key_Backtab || tecla == Qt::Key_PageUp)
            paso = -1;
        else if (tecla == Qt::Key_PageDown)
            paso = 1;
        else
            return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->window() != m_form) return false;
        QTabWidget* pestanias = nullptr;
        for (QTabWidget* t : m_form->findChildren<QTabWidget*>())
            if (t->isVisible()) {
                pestanias = t;
                break;
            }
        if (!pestanias || pestanias->count() < 2) return false;
        const int n = pestanias->count();
        int i = pestanias->currentIndex();
        for (int k = 0; k < n; ++k) {
            i = (i + paso + n) % n;
            if (pestanias->isTabVisible(i) && pestanias->isTabEnabled(i)) break;
        }
        pestanias->setCurrentIndex(i);
        return true;
    }

    quint64 m_usos = 0;
    QWidget* m_form;
    QStringList m_enter;
    QStringList m_escape;
};

QString pictureFile(const QString& code) {
    static const QHash<QString, QString> files = {
        {QStringLiteral("A"), QStringLiteral("agregar")},      {QStringLiteral("M"), QStringLiteral("modificar")},
        {QStringLiteral("E"), QStringLiteral("eliminar")},     {QStringLiteral("O"), QStringLiteral("aceptar")},
        {QStringLiteral("C"), QStringLiteral("cancelar")},     {QStringLiteral("S"), QStringLiteral("salir")},
        {QStringLiteral("R"), QStringLiteral("copiar")},       {QStringLiteral("T"), QStringLiteral("vaciar")},
        {QStringLiteral("I"), QStringLiteral("imprimir")},     {QStringLiteral("F"), QStringLiteral("imprimir")},
        {QStringLiteral("G"), QStringLiteral("generar")},      {QStringLiteral("FG"), QStringLiteral("generar")},
        {QStringLiteral("D"), QStringLiteral("domicilios")},   {QStringLiteral("IMPORTAR"), QStringLiteral("importar")},
        {QStringLiteral("TA"), QStringLiteral("tablas")},      {QStringLiteral("ES"), QStringLiteral("estructura")},
        {QStringLiteral("MAP"), QStringLiteral("provincias")}, {QStringLiteral("POS"), QStringLiteral("cpostales")},
        {QStringLiteral("V"), QStringLiteral("ver")},          {QStringLiteral("L"), QStringLiteral("leer")},
        {QStringLiteral("G2"), QStringLiteral("guardar")},     {QStringLiteral("RE"), QStringLiteral("restaurar")},
        {QStringLiteral("PDF"), QStringLiteral("guardar")},    {QStringLiteral("REV"), QStringLiteral("ver")},
    };
    return files.value(code.toUpper());
}

} // namespace

QIcon ButtonPicture(const QString& actionCode) {
    registroPinturas();
    const QString file = pictureFile(actionCode);
    return file.isEmpty() ? QIcon() : QIcon(QStringLiteral(":/botones/%1.png").arg(file));
}

namespace {
// The layout that holds `w` directly, searched from its parent's top layout.
QLayout* layoutOf(QWidget* w) {
    QWidget* parent = w->parentWidget();
    if (!parent || !parent->layout()) return nullptr;
    QList<QLayout*> pending{parent->layout()};
    while (!pending.isEmpty()) {
        QLayout* l = pending.takeFirst();
        for (int i = 0; i < l->count(); ++i) {
            QLayoutItem* item = l->itemAt(i);
            if (item->widget() == w) return l;
            if (item->layout()) pending.append(item->layout());
        }
    }
    return nullptr;
}
} // namespace

void SetupButtonBar(QWidget* form) {
    const auto buttons = form->findChildren<QAbstractButton*>();
    QHash<QLayout*, QList<QAbstractButton*>> bars;
    for (QAbstractButton* b : buttons) {
        const QString code = actionCode(b);
        if (code.isEmpty() || qobject_cast<QCheckBox*>(b) || qobject_cast<QRadioButton*>(b)) continue;
        const QIcon icon = ButtonPicture(code);
        if (!icon.isNull()) {
            b->setIcon(icon);
            b->setIconSize(QSize(22, 22));
        }
        if (b->toolTip().isEmpty()) b->setToolTip(QString(b->text()).remove(QLatin1Char('&')));
        // A screen reader says the button's purpose in full words, as its tooltip does, not the short caption.
        if (b->accessibleName().isEmpty()) b->setAccessibleName(b->toolTip());
        if (QLayout* l = layoutOf(b)) bars[l].append(b);
    }
    // The buttons of one bar share the width of the widest: modes show and hide buttons, and the bar (and
    // with it the window and its lists) would otherwise change width from one mode to the next.
    for (const QList<QAbstractButton*>& bar : std::as_const(bars)) {
        if (bar.size() < 2) continue;
        int ancho = 0;
        for (QAbstractButton* b : bar)
            ancho = qMax(ancho, b->sizeHint().width());
        for (QAbstractButton* b : bar)
            if (b->minimumWidth() < ancho && b->maximumWidth() >= ancho) b->setMinimumWidth(ancho);
    }
}

QAbstractButton* FindButton(QWidget* form, const QStringList& names) {
    const auto buttons = form->findChildren<QAbstractButton*>();
    for (const QString& name : names) {
        for (QAbstractButton* b : buttons) {
            if (!b->isEnabled() || !b->isVisibleTo(form)) continue;
            if (b->objectName() == name || actionCode(b).compare(name, Qt::CaseInsensitive) == 0) return b;
        }
    }
    return nullptr;
}

void SetupKeys(QWidget* form, const QStringList& enter, const QStringList& escape) {
    for (QPushButton* b : form->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    // Tab leaves a grid for the next control instead of walking its cells; the arrows move inside it.
    for (QAbstractItemView* v : form->findChildren<QAbstractItemView*>())
        v->setTabKeyNavigation(false);
    form->installEventFilter(new TeclasPantalla(form, enter, escape));
    for (QComboBox* c : form->findChildren<QComboBox*>())
        new AperturaLista(c);
    MarcoFoco::instalo(form);
}

void FirstFocus(QWidget* form, const QStringList& fallback) {
    QWidget* w = form->nextInFocusChain();
    for (int guard = 0; w && w != form && guard < 1000; w = w->nextInFocusChain(), ++guard) {
        if (!form->isAncestorOf(w) || !w->isEnabled() || !w->isVisibleTo(form)) continue;
        if (w->focusPolicy() & Qt::TabFocus && editable(w)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
    if (QAbstractButton* b = FindButton(form, fallback)) {
        b->setFocus(Qt::TabFocusReason);
        return;
    }
    // No field and none of the named buttons: the first button that can be pressed.
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isEnabled() && b->isVisibleTo(form) && (b->focusPolicy() & Qt::TabFocus)) {
            b->setFocus(Qt::TabFocusReason);
            return;
        }
}

void CampoFecha(QLineEdit* box) {
    box->setValidator(nullptr);
    box->setInputMask(QStringLiteral("99/99/9999"));
}

QString TextoFecha(const QLineEdit* box) {
    const QString t = box->text().trimmed();
    return std::any_of(t.cbegin(), t.cend(), [](QChar c) { return c.isDigit(); }) ? t : QString();
}

void SizeToChars(QLineEdit* box, int characters, QChar sample) {
    const QMargins m = box->textMargins();
    // The frame and the inner margins of the style, as QLineEdit::sizeHint counts them.
    const int marco = 2 * box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box) + 8;
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QString(characters + 1, sample)) + m.left() + m.right() +
                       marco);
}

void ApplyReadOnlyLook(QWidget* form) {
    for (QLineEdit* e : form->findChildren<QLineEdit*>()) {
        if (qobject_cast<QComboBox*>(e->parentWidget()) || qobject_cast<QAbstractSpinBox*>(e->parentWidget())) continue;
        const bool ro = e->isReadOnly();
        if (e->property("tolvSoloLectura").toBool() == ro) continue;
        e->setProperty("tolvSoloLectura", ro);
        e->setFocusPolicy(ro ? Qt::NoFocus : Qt::StrongFocus);
        QPalette p = e->palette();
        p.setBrush(QPalette::Base,
                   ro ? form->palette().brush(QPalette::Window) : form->palette().brush(QPalette::Base));
        e->setPalette(p);
    }
}

bool conEspera(const std::function<bool()>& trabajo) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Repongo {
        ~Repongo() { QApplication::restoreOverrideCursor(); }
    } repongo;
    return trabajo();
}

} // namespace UiHelper

namespace general {

namespace {
void ubico(QWidget* form, int horizontalDivisor, int verticalDivisor) {
    QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    if (!screen || horizontalDivisor == 0 || verticalDivisor == 0) return;
    const QRect area = screen->availableGeometry();
    // A window not shown yet takes the size its layout gives it, as showing it would.
    if (!form->isVisible() && !form->testAttribute(Qt::WA_Resized)) form->adjustSize();
    // The frame adds the title bar and borders to the client size; a window larger than the area shrinks.
    const QSize frame = form->frameGeometry().size() - form->geometry().size();
    QSize size = form->frameGeometry().size();
    if (size.width() > area.width() || size.height() > area.height()) {
        size = size.boundedTo(area.size());
        form->resize(size - frame);
    }
    const int left = area.left() + (area.width() - size.width()) / horizontalDivisor;
    const int top = area.top() + (area.height() - size.height()) / verticalDivisor;
    form->move(qBound(area.left(), left, area.right() + 1 - size.width()),
               qBound(area.top(), top, area.bottom() + 1 - size.height()));
}

// Placed before its first show, a window is placed again when it shows: only then are its final size and
// frame known.
class UbicoAlMostrar : public QObject {
public:
    UbicoAlMostrar(QWidget* form, int h, int v) : QObject(form), m_h(h), m_v(v) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* form = static_cast<QWidget*>(watched);
            ubico(form, m_h, m_v);
            form->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    int m_h, m_v;
};
} // namespace

void ubicoFormulario(QWidget* form, int horizontalDivisor, int verticalDivisor) {
    ubico(form, horizontalDivisor, verticalDivisor);
    if (!form->isVisible() && !form->findChild<UbicoAlMostrar*>(QString(), Qt::FindDirectChildrenOnly))
        form->installEventFilter(new UbicoAlMostrar(form, horizontalDivisor, verticalDivisor));
}

} // namespace general
