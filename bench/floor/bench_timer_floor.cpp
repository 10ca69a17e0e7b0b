// What waking every 300 ms costs on this machine before Kavelin does anything: a Qt window of
// the main window's size whose timer does nothing, or (--poll) a bare loop of poll() with
// the same timeout; --poll-often polls every millisecond, so that a wake finds what the last
// one touched still in the caches. With --figures the window also does the least a window
// showing a line up does: three plain labels take a new time when the second changes, and a
// second timer repaints a small picture once a second. bench/shell/cpu_floor.sh measures them
// beside the live program.
#include <QApplication>
#include <QLabel>
#include <QTime>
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
    if (argc > 1 && std::strcmp(argv[1], "--poll-often") == 0) {
        for (;;)
            ::poll(nullptr, 0, 1);
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("timer-floor"));
    window.resize(564, 403);
    window.show();
    QTimer timer;
    QTimer pictureTimer;
    if (argc > 1 && std::strcmp(argv[1], "--figures") == 0) {
        QLabel *figures[3];
        for (int i = 0; i < 3; ++i) {
            figures[i] = new QLabel(&window);
            figures[i]->setGeometry(10 + 160 * i, 20, 148, 34);
            figures[i]->setAutoFillBackground(true);
        }
        auto *picture = new QWidget(&window);
        picture->setGeometry(520, 10, 32, 122);
        picture->setAutoFillBackground(true);
        QObject::connect(&timer, &QTimer::timeout, &window, [figures] {
            static int shown = -1;
            const QTime now = QTime::currentTime();
            if (now.second() == shown)
                return;
            shown = now.second();
            for (QLabel *figure : figures)
                figure->setText(now.toString(QStringLiteral("000:mm:ss")));
        });
        QObject::connect(&pictureTimer, &QTimer::timeout, picture, [picture] {
            QPalette palette = picture->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::Window) == Qt::red ? Qt::green : Qt::red);
            picture->setPalette(palette);
        });
        pictureTimer.start(1000);
    } else {
        QObject::connect(&timer, &QTimer::timeout, &window, [] {});
    }
    timer.start(TickMilliseconds);
    return app.exec();
}
