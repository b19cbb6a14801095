#pragma once

#include <QObject>

class QSocketNotifier;

// Turns a termination request of the system (SIGTERM, SIGHUP, SIGINT) into a Qt signal delivered on
// the user-interface thread: the handler only writes one byte into a pipe that the event loop watches.
class SenalTerminacion : public QObject {
    Q_OBJECT
public:
    explicit SenalTerminacion(QObject* parent = nullptr);
    ~SenalTerminacion() override;
    bool isValid() const { return m_notifier != nullptr; }

signals:
    void pedida();

private:
    void leer();
    QSocketNotifier* m_notifier = nullptr;
};
