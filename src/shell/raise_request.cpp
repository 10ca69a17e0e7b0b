/*
 * Handles a second start over a local socket. The running copy's RaiseListener serves a socket
 * beside the lock file and emits raiseRequested when a client sends the one message line.
 * askToRaise is the client: it connects, writes the message and waits for the hang-up, each step
 * limited by the timeout. Each accepted socket is disconnected after its first read and deleted
 * once it disconnects.
 */
#include "raise_request.h"

#include "single_instance.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>

namespace {
const QByteArray RaiseMessage = "raise\n";
}

QString RaiseListener::defaultSocketPath()
{
    return QFileInfo(SingleInstance::defaultLockPath()).absolutePath() + QStringLiteral("/kavelin.socket");
}

RaiseListener::RaiseListener(const QString &socketPath, QObject *parent)
    : QObject(parent), m_path(socketPath), m_server(new QLocalServer(this))
{
    // UserAccessOption restricts the socket to the user who runs the program.
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                // Anything but the one message is ignored: the socket only ever raises.
                if (socket->canReadLine() && socket->readLine(64) == RaiseMessage)
                    Q_EMIT raiseRequested();
                socket->disconnectFromServer();
            });
        }
    });
}

bool RaiseListener::listen()
{
    // removeServer clears a socket file left behind, which would otherwise make listen fail.
    QLocalServer::removeServer(m_path);
    if (m_server->listen(m_path))
        return true;
    qWarning("Kavelin: cannot listen on %s; a second start will not raise this window.",
             qPrintable(m_path));
    return false;
}

bool RaiseListener::askToRaise(const QString &socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(RaiseMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // The wait for the server's hang-up is not checked: once the message is written, the result is
    // true.
    socket.waitForDisconnected(timeoutMs);
    return true;
}
