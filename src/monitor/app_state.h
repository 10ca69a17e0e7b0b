#pragma once

#include "connection_record.h"
#include "monitor_state.h"

#include <QString>
#include <QStringList>

// The one state object of a run, owned by the shell.
struct AppState
{
    ConnectionTable table;
    MonitorState monitor;
    QStringList ModemLogFiles;
    QString ProgramFolder;
    int PlatformCode = 98;
};
