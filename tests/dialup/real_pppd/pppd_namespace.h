#pragma once

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <sys/types.h>

// Debian's real pppd in a mount namespace of this process's own: /run, /var/run, /etc/ppp
// and /dev/log are bound to a temporary folder, so the machine's pppd state is never
// touched, and a small syslog listener keeps what pppd and chat log. pppd runs with the
// preload shim for the kernel's PPP driver and talks through chat to kavelin-fake-modem.
class PppdNamespace
{
public:
    // Why real pppd tests cannot run here; empty when they can.
    static QString unavailableReason();

    PppdNamespace();
    ~PppdNamespace();

    // Empty when the namespace was made; else what failed.
    QString error() const { return m_error; }

    // Writes /etc/ppp/peers/NAME: the fake modem on a pseudo-terminal, chat -v, and the words.
    bool addPeer(const QString &name, const QStringList &words = {},
                 double hangUpAfterSeconds = 0) const;
    // pppd call NAME, detaching as pon does; true when it started.
    bool call(const QString &name, const QStringList &words = {}) const;
    // pppd nodetach call NAME, a child of this process, with the given pid unless 0; the pid
    // of the process, 0 when the pid could not be had.
    pid_t callWithPid(pid_t pid, const QString &name) const;
    // The pid pppd's unit pid file /run/pppN.pid names, 0 when none.
    pid_t unitPid(int unit) const;
    // Sends an IP packet into interface pppN, as traffic that a demand pppd dials for.
    bool sendTraffic(int unit) const;
    // What syslog got so far, one line each as a syslog file has it.
    QByteArray syslog();
    // The file the syslog lines are written to.
    QString syslogPath() const;

private:
    bool bind(const QString &source, const QString &target, bool recursive = false);
    bool makeDevFolder();
    void takeLogLines();

    QTemporaryDir m_folder;
    QString m_error;
    int m_originalNamespace = -1;
    int m_logSocket = -1;
    std::unique_ptr<QSocketNotifier> m_logNotifier;
    QByteArray m_log;
};
