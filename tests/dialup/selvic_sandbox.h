#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// A temporary root folder for libselvic (SELVIC_ROOT points at it while the sandbox lives)
// and the stand-in pppd dialing under it.
class SelvicSandbox
{
public:
    SelvicSandbox();
    ~SelvicSandbox();

    bool isValid() const;
    // A system path such as "/var/run/ppp0.pid" inside the sandbox.
    QString path(const QString &systemPath) const;
    bool writeFile(const QString &systemPath, const QByteArray &bytes) const;
    QByteArray readFile(const QString &systemPath) const;
    // Returns once every file and folder under the root was last changed a second or more
    // ago by the kernel's clock, so the library trusts what it read as unchanged; false
    // when something under the root keeps changing for longer than a few seconds.
    bool waitUntilSettled() const;

    // Kavelin's pppd hook in the root's etc/ppp/ip-up.d and ip-down.d, as an install makes
    // it, recording under this root and accepting the stand-in pppd.
    bool installHooks() const;

    // kavelin-fake-pppd --setup call NAME, with more of its words.
    bool setupPeer(const QString &name, const QStringList &words = {}) const;
    // Starts kavelin-fake-pppd call NAME under the root; it dies with the sandbox.
    QProcess *dial(const QString &name, const QStringList &words = {});
    // Starts kavelin-fake-pppd under the root with these words alone; childSetup, where
    // given, runs in the child before it starts (as a dialer's limits reach pppd).
    QProcess *start(const QStringList &words, const std::function<void()> &childSetup = {});

private:
    QTemporaryDir m_root;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

// Kavelin's pppd hook, made from its template as an install makes it, into
// etcPpp/ip-up.d/kavelin and etcPpp/ip-down.d/kavelin: recording under root, and accepting
// the stand-in pppd at standIn besides Debian's pppd where that is not empty.
bool InstallLinkHook(const QString &etcPpp, const QString &root, const QString &standIn);

// This boot's id, as /proc/sys/kernel/random/boot_id holds it.
QByteArray CurrentBootId();
// When the process started, in clock ticks after boot (field 22 of /proc/PID/stat); -1
// when it cannot be read.
qint64 StartTicksOf(qint64 pid);

// The C calls with blank-filled buffers; texts are what stands before the first NUL.
struct ConnectionTimes
{
    int result = -1;
    QByteArray name;
    qint16 hours = -1;
    qint16 minutes = -1;
    qint16 seconds = -1;
};
ConnectionTimes GetConnectionTimes(const QByteArray &followed = QByteArray());
QByteArray BeforeNul(const char *buffer, int size);
