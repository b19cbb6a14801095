/*
 * Throttled event pumping for long loops: cedoControl and repinto each keep their own timer, so
 * one call's yield does not delay the other's 30 ms window.
 */
#include "data/Yield.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace Yield {

void cedoControl() {
    static QElapsedTimer timer;
    if (!timer.isValid() || timer.elapsed() >= 30) {
        QCoreApplication::processEvents();
        timer.restart();
    }
}

void repinto() {
    static QElapsedTimer timer;
    if (!timer.isValid() || timer.elapsed() >= 30) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        timer.restart();
    }
}

void cedoControlAhora() {
    QCoreApplication::processEvents();
}

} // namespace Yield
