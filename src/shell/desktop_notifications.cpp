/*
 * Talks to the freedesktop notification service on the session bus through asynchronous calls.
 * Passing notices go out through notify, which reports a failed call with refused. One lasting
 * notice, such as a countdown, is driven by showLasting, sendLasting and closeLasting. For it,
 * only one Notify call is in flight at a time, and a newer text waits in lasting with
 * lastingQueued set. Every call after the first passes lastingId so the service replaces the
 * notice in place. Before the first lasting notice with an action, the service's capabilities are
 * asked once, and ActionInvoked signals from the bus reach takeAction.
 */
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

// The key of the lasting notice's one action.
const QString ActionKey = QStringLiteral("lasting-action");
}

DesktopNotifications::DesktopNotifications(QObject *parent) : QObject(parent)
{
    // Subscribes to ActionInvoked for every notification on the bus; takeAction keeps only the
    // lasting notice's id and key.
    QDBusConnection::sessionBus().connect(Service, Path, Interface, QStringLiteral("ActionInvoked"),
                                          this, SLOT(takeAction(uint,QString)));
}

bool DesktopNotifications::available()
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    const QDBusConnectionInterface *daemon = bus.interface();
    // Both queries are synchronous bus calls: the service counts when it is running now or when
    // the bus can start it on demand.
    return daemon->isServiceRegistered(Service).value()
        || daemon->activatableServiceNames().value().contains(Service);
}

QDBusPendingCallWatcher *DesktopNotifications::send(const Notice &notice, uint replaces)
{
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                       QStringLiteral("Notify"));
    // Urgency goes as a byte holding the enum's value: Normal is 1, Critical is 2.
    const QVariantMap hints {
        {QStringLiteral("urgency"), QVariant::fromValue(uchar(notice.urgency))},
        {QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName()},
    };
    // Actions are sent only when the notice has one and the service has said it shows them; until
    // capabilities are known, showsActions is false.
    const QStringList actions = notice.action.isEmpty() || !showsActions
        ? QStringList()
        : QStringList {ActionKey, notice.action};
    // Arguments in Notify's order: app name, id to replace (0 for a new notice), icon, summary,
    // body, actions, hints, timeout.
    call << AppName << replaces << AppIcon << notice.summary << notice.body << actions
         << hints << notice.timeoutMs;
    // The watcher is parented to this object; each caller's finished handler releases it with
    // deleteLater.
    return new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
}

void DesktopNotifications::notify(const QString &summary, const QString &body, Urgency urgency,
                                  int timeoutMs)
{
    QDBusPendingCallWatcher *watcher = send({summary, body, urgency, timeoutMs, QString()}, 0);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, summary, body] {
                watcher->deleteLater();
                if (watcher->isError())
                    Q_EMIT refused(summary, body);
            });
}

void DesktopNotifications::showLasting(const QString &summary, const QString &body, int timeoutMs,
                                       const QString &action)
{
    // The newest text always overwrites lasting, so when calls pile up only the latest goes out
    // next.
    lasting = {summary, body, Urgency::Critical, timeoutMs, action};
    lastingWanted = true;
    // For example, a tick at 30 s sends; ticks at 29 and 28 arrive before the reply and only
    // queue, and the reply then sends the text for 28.
    if (lastingSent)
        lastingQueued = true;
    else if (!capabilitiesKnown && !action.isEmpty())
        askCapabilities();
    else
        sendLasting();
}

// Asked once, before the first notice with an action, in the lasting notice's turn: actions
// go only to a service that shows them.
void DesktopNotifications::askCapabilities()
{
    // Set during the query as well, so showLasting meanwhile only queues and closeLasting waits
    // for the answer.
    lastingSent = true;
    const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                             QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<QStringList> reply = *watcher;
        capabilitiesKnown = true;
        // A failed query counts as no actions, and capabilitiesKnown is set either way, so the
        // question is asked only once.
        showsActions = !reply.isError() && reply.value().contains(QStringLiteral("actions"));
        lastingSent = false;
        if (lastingWanted)
            sendLasting();
    });
}

void DesktopNotifications::takeAction(uint id, const QString &key)
{
    // Id 0 means no lasting notice yet, so no action can match before the service has given an id.
    if (id != 0 && id == lastingId && key == ActionKey)
        Q_EMIT lastingActionChosen();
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
        // A failed call keeps the previous id, so the next call again replaces that notice or,
        // with id 0, asks for a new one.
        if (!reply.isError())
            lastingId = reply.value();
        // A closeLasting during the call only cleared lastingWanted; now that the id is known, the
        // close is carried out here.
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
    // While a call is in flight the close waits for its reply; with no id there is no notice to
    // name.
    if (lastingSent || lastingId == 0)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                       QStringLiteral("CloseNotification"));
    call << lastingId;
    // Reset so that a later showLasting opens a new notice instead of replacing the closed one.
    lastingId = 0;
    // Sent without waiting for a reply.
    QDBusConnection::sessionBus().send(call);
}
