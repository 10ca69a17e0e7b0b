#pragma once

#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

// The desktop's notification service, org.freedesktop.Notifications on the session bus.
// Calls never wait for it: its answers come back on the event loop.
class DesktopNotifications : public QObject
{
    Q_OBJECT

public:
    enum class Urgency { Normal = 1, Critical = 2 };

    explicit DesktopNotifications(QObject *parent = nullptr);

    // The service is on the session bus, running or started on demand.
    static bool available();

    // A notice that goes by itself after timeoutMs.
    void notify(const QString &summary, const QString &body, Urgency urgency, int timeoutMs);
    // The one notice that changes while it stands (a countdown): the first call shows it,
    // later ones replace its text in place, until closeLasting(). It offers the button
    // `action` where the service shows actions; choosing it emits lastingActionChosen().
    void showLasting(const QString &summary, const QString &body, int timeoutMs,
                     const QString &action = QString());
    void closeLasting();

Q_SIGNALS:
    // The service refused a notice; the caller tells it another way.
    void refused(const QString &summary, const QString &body);
    void lastingActionChosen();

private Q_SLOTS:
    void takeAction(uint id, const QString &key);

private:
    struct Notice
    {
        QString summary;
        QString body;
        Urgency urgency = Urgency::Normal;
        int timeoutMs = 0;
        QString action;
    };

    QDBusPendingCallWatcher *send(const Notice &notice, uint replaces);
    void askCapabilities();
    void sendLasting();

    // Whether the service shows actions, once it has said.
    bool capabilitiesKnown = false;
    bool showsActions = false;

    // The lasting notice: its id once the service has given one, whether a call for it is
    // on its way, and what is to follow that call.
    uint lastingId = 0;
    bool lastingSent = false;
    bool lastingWanted = false;
    bool lastingQueued = false;
    Notice lasting;
};
