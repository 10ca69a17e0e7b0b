#pragma once

#include <QString>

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
};
