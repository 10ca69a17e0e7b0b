/*
 * Runs pending events through QCoreApplication and sleeps by blocking the calling thread.
 */
#include "application_event_pump.h"

#include <QCoreApplication>
#include <QThread>

void ApplicationEventPump::processEvents()
{
    QCoreApplication::processEvents();
}

void ApplicationEventPump::sleep(int milliseconds)
{
    QThread::msleep(static_cast<unsigned long>(milliseconds));
}
