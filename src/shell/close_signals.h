#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (shutdown, logout, Ctrl+C, a closed terminal) become one Qt
// signal on the event loop, so they take the same way out as the close box.
class CloseSignals : public QObject
{
    Q_OBJECT

public:
    explicit CloseSignals(QObject *parent = nullptr);
    ~CloseSignals() override;

Q_SIGNALS:
    void closeRequested();

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
