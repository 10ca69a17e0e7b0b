#include "startup.h"
#include "tick_times.h"

#include <QApplication>

#include <cstdlib>

int main(int argc, char *argv[])
{
    // With TZ unset the C library reads /etc/localtime again at every local-time conversion,
    // several a tick; named once, the zone is read once. A TZ the user set is kept.
    setenv("TZ", ":/etc/localtime", 0);
    QApplication application(argc, argv);
    TickTimes::installFromEnvironment(&application);
    return RunKavelin(application);
}
