// What waking every 300 ms costs on this machine before Kavelin does anything: a Qt window of
// the main window's size whose timer does nothing, or (--poll) a bare loop of poll() with
// the same timeout. bench/shell/cpu_floor.sh measures both beside the live program.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <poll.h>

int main(int argc, char **argv)
{
    constexpr int TickMilliseconds = 300;
    if (argc > 1 && std::strcmp(argv[1], "--poll") == 0) {
        for (;;)
            ::poll(nullptr, 0, TickMilliseconds);
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("timer-floor"));
    window.resize(564, 403);
    window.show();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window, [] {});
    timer.start(TickMilliseconds);
    return app.exec();
}
