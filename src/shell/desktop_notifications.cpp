#include "desktop_notifications.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <QVariantMap>

namespace {
const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = Service;
const QString AppName = QStringLiteral("Kavelin");
const QString AppIcon = QStringLiteral("kavelin");
}

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent) {}

bool DesktopNotifications::available()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusConnectionInterface *daemon = bus.interface();
    return daemon->isServiceRegistered(Service).value()
        || daemon->activatableServiceNames().value().contains(Service);
}

QDBusPendingCallWatcher *DesktopNotifications::send(const Notice &notice, uint replaces)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                       QStringLiteral("Notify"));
    const QVariantMap hints {
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.urgency))},
        {QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName()},
    };
    call << AppName << replaces << AppIcon << notice.summary << notice.body << QStringList()
         << hints << notice.timeoutMs;
    return new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
}

void DesktopNotifications::notify(const QString &summary, const QString &body, Urgency urgency,
                                  int timeoutMs)
{
    QDBusPendingCallWatcher *watcher = send({summary, body, urgency, timeoutMs}, 0);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, summary, body] {
                watcher->deleteLater();
                if (watcher->isError())
                    Q_EMIT refused(summary, body);
            });
}

void DesktopNotifications::showLasting(const QString &summary, const QString &body, int timeoutMs)
{
    lasting = {summary, body, Urgency::Critical, timeoutMs};
    lastingWanted = true;
    if (lastingSent)
        lastingQueued = true;
    else
        sendLasting();
}

// One call at a time, so that every replacement names the id the first call was given.
void DesktopNotifications::sendLasting()
{
    lastingSent = true;
    lastingQueued = false;
    QDBusPendingCallWatcher *watcher = send(lasting, lastingId);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        lastingSent = false;
        const QDBusPendingReply<uint> reply = *watcher;
        if (!reply.isError())
            lastingId = reply.value();
        if (!lastingWanted)
            closeLasting();
        else if (lastingQueued)
            sendLasting();
    });
}

void DesktopNotifications::closeLasting()
{
    lastingWanted = false;
    lastingQueued = false;
    if (lastingSent || lastingId == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                       QStringLiteral("CloseNotification"));
    call << lastingId;
    lastingId = 0;
    QDBusConnection::sessionBus().send(call);
}
