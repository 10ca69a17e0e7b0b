// Speed of the monitor's call, Selvic_GetConnectionTimes, on Debian's real pppd: one pppd
// dialling on demand and waiting for traffic (its unit, pid files and database entry all
// there), and one live link. Runs as root in a mount namespace of its own, as the real
// pppd tests do; says why when it cannot.
#include "pppd_namespace.h"
#include "selvic.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kCalls = 20000;
constexpr double kLimitMicroseconds = 200;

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
    PppdNamespace line;
    if (!line.error().isEmpty() || !line.addPeer("waiting", {"demand", "linkname", "waiting"})
        || !line.addPeer("isp", {"linkname", "isp"}) || !line.call("waiting") || !line.call("isp")) {
        std::printf("cannot start the pppds: %s\n", qPrintable(line.error()));
        return 1;
    }
    char name[SELVIC_CONNECTION_NAME_SIZE] = "";
    QElapsedTimer waited;
    waited.start();
    while ((connectionTimes("isp", name) != 0 || std::strcmp(name, "isp") != 0) && waited.elapsed() < 20000) {
        line.syslog(); // drained, or pppd and chat wait on a full log socket
        QThread::msleep(50);
    }
    if (std::strcmp(name, "isp") != 0 || line.unitPid(0) == 0 || line.unitPid(1) == 0) {
        std::printf("the link did not come up\n");
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < kCalls; ++call)
        connectionTimes("isp", nullptr);
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / kCalls;
    std::printf("Selvic_GetConnectionTimes, a demand pppd waiting and a live link: %.1f us per call "
                "(limit %.0f us): %s\n",
                micros, kLimitMicroseconds, micros < kLimitMicroseconds ? "within" : "OVER");
    return 0;
}
