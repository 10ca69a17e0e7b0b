#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

// A link that pppd's hooks saw come up and go down.
struct RecordedLink
{
    QString entry;
    qint64 pid = 0;
    QDateTime up;
    QDateTime down;
};

// The six calls of the companion library, with the caller's buffer handling done:
// texts are what stands before the first NUL. Results are the library's: 0 means success.
class DialUp
{
public:
    virtual ~DialUp() = default;

    virtual int correctModemLogFileName(int index, QString &path) = 0;
    virtual int correctDupNames(int &count, int &lastError) = 0;
    virtual int getDupName(int index, QString &name) = 0;
    // Nonzero: no connection, and hours, minutes and seconds keep the values they had.
    virtual int getConnectionTimes(int platformCode, const QString &followedName, QString &name,
                                   qint16 &hours, qint16 &minutes, qint16 &seconds) = 0;
    virtual int getModemLogRecord(const QString &logPath, const QString &date,
                                  const QString &searchText, QString &line) = 0;
    virtual int disconnectDup(int platformCode, const QString &name) = 0;

    // Beyond the six calls; a library without them knows no links and no records.
    // The link getConnectionTimes reports for followedName: its pppd and when it came up
    // (whole seconds of the boot clock), which together name that link. Nonzero: none known.
    virtual int getLinkIdentity(const QString &followedName, qint64 &pid, qint64 &upMoment)
    {
        Q_UNUSED(followedName);
        Q_UNUSED(pid);
        Q_UNUSED(upMoment);
        return 1;
    }
    // The links recorded by the pppd hooks, in the order they ended.
    virtual QList<RecordedLink> recordedLinks() { return {}; }
};
