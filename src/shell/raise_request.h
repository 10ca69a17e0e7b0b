#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// The running copy's local socket in the user's runtime folder: a second start asks through
// it for the running window instead of ending without a word.
class RaiseListener : public QObject
{
    Q_OBJECT

public:
    // Beside the lock file.
    static QString defaultSocketPath();

    explicit RaiseListener(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);

    // Only the copy that holds the lock listens, so a socket file left by a crashed copy is
    // removed first. False when no socket can be made; the copy runs without one.
    bool listen();

    // From a second copy: asks the running one to raise its window. False when nobody answered
    // within timeoutMs.
    static bool askToRaise(const QString &socketPath = defaultSocketPath(), int timeoutMs = 3000);

Q_SIGNALS:
    void raiseRequested();

private:
    QString m_path;
    QLocalServer *m_server;
};
