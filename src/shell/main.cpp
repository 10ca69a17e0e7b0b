#include "startup.h"
#include "tick_times.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // With TZ unset the C library reads /etc/localtime again at every local-time conversion,
    // several a tick; named once, the zone is read once. A TZ the user set is kept.
    setenv("TZ", ":/etc/localtime", 0);
    // Qt's shared-memory transfer to the X server makes each repaint wait for the server to
    // release what it last sent: a round trip and a wake-up at every second's repaint of the
    // figures and of the meter. Regions this small go as cheaply through the socket. Asked of
    // the X connection only, so that a program started from here inherits nothing; a choice
    // the user made is kept.
    const bool userChose = qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM");
    if (!userChose)
        setenv("QT_XCB_NO_MITSHM", "1", 1);
    QApplication application(argc, argv);
    if (!userChose)
        unsetenv("QT_XCB_NO_MITSHM");
    TickTimes::installFromEnvironment(&application);
    return RunKavelin(application);
}
