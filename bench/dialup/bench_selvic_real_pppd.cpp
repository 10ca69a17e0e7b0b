// Speed of the monitor's call, Selvic_GetConnectionTimes, on Debian's real pppd: a live link
// among 1, 10 and 100 pppds that dial on demand and wait for traffic (their units, pid files
// and database entries all there). Reports how long the live link took to be seen, and the
// median and range of the call's time over several runs, in the link's first second (its
// files just written) and after; then the idle call with only an ended call's database left.
// Runs as root in a mount namespace of its own, as the real pppd tests do; says why when it
// cannot.
// Usage: bench_selvic_real_pppd [DEMAND_PPPDS...]   (default 1 10 100)
#include "pppd_namespace.h"
#include "selvic.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRuns = 7;
constexpr int kCallsPerRun = 1000;
constexpr int kSettledAfterMs = 1500;
const int kSeenWithinMs = qEnvironmentVariableIntValue("KAVELIN_BENCH_WAIT_MS") > 0
    ? qEnvironmentVariableIntValue("KAVELIN_BENCH_WAIT_MS") : 120000;

int connectionTimes(const char *followed, char *name)
{
    char buffer[SELVIC_CONNECTION_NAME_SIZE];
    std::memset(buffer, ' ', sizeof buffer);
    int16_t h = 0, m = 0, s = 0;
    int32_t status = 0;
    const int result = Selvic_GetConnectionTimes(98, followed, buffer, &h, &m, &s, &status);
    if (name)
        std::strcpy(name, buffer);
    return result;
}

bool liveLinkSeen()
{
    char name[SELVIC_CONNECTION_NAME_SIZE] = "";
    return connectionTimes("isp", name) == 0 && std::strcmp(name, "isp") == 0;
}

// Waits until done() holds or limitMs have passed, draining the syslog meanwhile (pppd and
// chat wait on a full log socket); whether done() holds.
template<typename Done>
bool waitUntil(PppdNamespace &line, int limitMs, Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < limitMs) {
        line.syslog();
        QThread::msleep(20);
    }
    return done();
}

// The call's time, in microseconds, over each of kRuns runs, sorted.
std::vector<double> callTimes(PppdNamespace &line)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int call = 0; call < kCallsPerRun; ++call)
            connectionTimes("isp", nullptr);
        runs.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count()
                       / kCallsPerRun);
        line.syslog();
    }
    std::sort(runs.begin(), runs.end());
    return runs;
}

// One count of waiting pppds; false when the line could not be set up.
bool measure(int waiting)
{
    PppdNamespace line;
    if (!line.error().isEmpty()) {
        std::printf("cannot make the namespace: %s\n", qPrintable(line.error()));
        return false;
    }
    for (int i = 0; i < waiting; ++i) {
        const QString peer = QStringLiteral("waiting%1").arg(i);
        if (!line.addPeer(peer, {"demand", "linkname", peer}) || !line.call(peer)) {
            std::printf("cannot start demand pppd %d\n", i);
            return false;
        }
        line.syslog(); // drained, or pppd and chat wait on a full log socket
    }
    if (!waitUntil(line, kSeenWithinMs, [&] { return line.unitPid(waiting - 1) != 0; }))
        std::printf("%3d on demand: unit %d not made within %d s\n", waiting, waiting - 1, kSeenWithinMs / 1000);
    if (!line.addPeer("isp", {"linkname", "isp"}) || !line.call("isp")) {
        std::printf("cannot start the live pppd\n");
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    if (!waitUntil(line, kSeenWithinMs, liveLinkSeen)) {
        char name[SELVIC_CONNECTION_NAME_SIZE] = "";
        const int result = connectionTimes("isp", name);
        std::printf("%3d on demand: the live link was NOT seen within %d s (result %d, reported \"%s\")\n"
                    "/run: %s\n",
                    waiting, kSeenWithinMs / 1000, result, name,
                    qPrintable(QDir("/run").entryList(QDir::Files).join(' ')));
        return false;
    }
    const double seenAfter = waited.elapsed() / 1000.0;
    QElapsedTimer seen;
    seen.start();
    const std::vector<double> settling = callTimes(line);
    // The library reads files written in the last second again at every call; every tick after
    // a line's first second finds them settled.
    waitUntil(line, kSettledAfterMs, [&] { return seen.elapsed() >= kSettledAfterMs; });
    const std::vector<double> settled = callTimes(line);
    std::printf("%3d on demand: live link seen %.1f s after its call; Selvic_GetConnectionTimes "
                "per call, median of %d runs: %.1f us (%.1f-%.1f) in its first second, "
                "%.1f us (%.1f-%.1f) after\n",
                waiting, seenAfter, kRuns, settling[settling.size() / 2], settling.front(),
                settling.back(), settled[settled.size() / 2], settled.front(), settled.back());
    return true;
}

// No pppd left, only the database of an ended call's pppd: the idle call on a machine that
// has dialled since it started.
bool measureAfterAnEndedCall()
{
    PppdNamespace line;
    if (!line.error().isEmpty() || !line.addPeer("isp", {"linkname", "isp"}) || !line.call("isp")) {
        std::printf("cannot set up the ended call\n");
        return false;
    }
    int32_t status = 0;
    if (!waitUntil(line, kSeenWithinMs, liveLinkSeen) || Selvic_DisconnectDup(98, "isp", &status) != 0) {
        std::printf("the call to end was not seen or not hung up\n");
        return false;
    }
    waitUntil(line, kSeenWithinMs, [] { return QDir("/run").entryList({"*.pid"}, QDir::Files).isEmpty(); });
    QThread::msleep(kSettledAfterMs);
    const std::vector<double> idle = callTimes(line);
    std::printf("no pppd, the ended call's database left (%s): Selvic_GetConnectionTimes "
                "%.1f us (%.1f-%.1f) per call, median of %d runs\n",
                QFile::exists("/run/pppd2.tdb") ? "there" : "NOT there", idle[idle.size() / 2],
                idle.front(), idle.back(), kRuns);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    qunsetenv("SELVIC_ROOT");
    const QString reason = PppdNamespace::unavailableReason();
    if (!reason.isEmpty()) {
        std::printf("not measured: %s\n", qPrintable(reason));
        return 0;
    }
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::max(1, std::atoi(argv[i])));
    if (counts.empty())
        counts = {1, 10, 100};
    bool measured = true;
    for (int waiting : counts)
        measured = measure(waiting) && measured;
    measured = measureAfterAnEndedCall() && measured;
    return measured ? 0 : 1;
}
