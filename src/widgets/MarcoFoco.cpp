#include "widgets/MarcoFoco.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QVariant>

namespace {

// Qt's focus frame, drawn in the palette's selection colour; the frame keeps itself around the control as
// it moves, resizes or hides.
class Marco : public QFocusFrame {
public:
    explicit Marco(QWidget* parent) : QFocusFrame(parent) {
        setObjectName(QStringLiteral("marcoFoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        // The style's mask leaves only the border of this rectangle to paint.
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Active, QPalette::Highlight));
    }
};

class SigoFoco : public QObject {
public:
    explicit SigoFoco(QWidget* form) : QObject(form), m_form(form) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* ahora) { sigo(ahora); });
        sigo(QApplication::focusWidget());
    }

private:
    void sigo(QWidget* ahora) {
        if (!ahora || !m_form->isAncestorOf(ahora)) {
            // The focus went to another window (a message, a drop-down's list): the frame waits where it is
            // unless its control left this form.
            if (ahora && ahora->window() == m_form->window() && m_marco) m_marco->setWidget(nullptr);
            return;
        }
        QWidget* w = MarcoFoco::rodeado(ahora);
        if (!m_marco) m_marco = new Marco(m_form);
        m_marco->setWidget(w);
    }

    QWidget* m_form;
    QPointer<Marco> m_marco;
};

} // namespace

namespace MarcoFoco {

void instalo(QWidget* form) {
    static const char* const kMarcado = "tolv2MarcoFoco";
    if (form->property(kMarcado).toBool()) return;
    form->setProperty(kMarcado, true);
    new SigoFoco(form);
}

QWidget* rodeado(QWidget* foco) {
    if (!foco || foco->isWindow()) return nullptr;
    // The text box of an editable drop-down list or of a spin box is framed as the whole control.
    QWidget* padre = foco->parentWidget();
    if (padre && (qobject_cast<QComboBox*>(padre) || qobject_cast<QAbstractSpinBox*>(padre))) return padre;
    return foco;
}

} // namespace MarcoFoco
