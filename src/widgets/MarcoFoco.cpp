#include "widgets/MarcoFoco.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusFrame>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QVariant>

namespace {

// The program's style, save that the focus frame lies over the control, in the window itself, and is drawn
// along the control's own edge: a frame around it, in the control's container, would be cut off where a
// button bar, a tool bar or the window is no larger than its controls.
class EstiloMarco : public QProxyStyle {
public:
    static constexpr int kGrosor = 2;
    EstiloMarco() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) { setParent(qApp); }
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_FocusFrame_AboveWidget) return 1;
        if (hint == SH_FocusFrame_Mask && option) {
            if (auto* mascara = qstyleoption_cast<QStyleHintReturnMask*>(returnData))
                mascara->region = QRegion(option->rect) - option->rect.adjusted(kGrosor, kGrosor, -kGrosor, -kGrosor);
            return 1;
        }
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_FocusFrameHMargin || metric == PM_FocusFrameVMargin) return 0;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// Qt's focus frame, drawn in the palette's selection colour; the frame keeps itself around the control as
// it moves, resizes or hides.
class Marco : public QFocusFrame {
public:
    explicit Marco(QWidget* parent) : QFocusFrame(parent) {
        setObjectName(QStringLiteral("marcoFoco"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        static QPointer<EstiloMarco> estilo;
        if (!estilo) estilo = new EstiloMarco;
        setStyle(estilo);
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
