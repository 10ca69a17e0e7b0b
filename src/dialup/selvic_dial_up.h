#pragma once

#include "dial_up.h"

#include <QByteArray>
#include <QString>

#include <memory>

struct SelvicFunctions;

// DialUp over libselvic.so, loaded at run time: from the program's own folder first, then
// from the system's library path.
class SelvicDialUp final : public DialUp
{
public:
    // The library file's name, as the program looks for it.
    static QString libraryFileName();

    // Null when the library cannot be loaded or lacks a call; errorText then holds the
    // Japanese message naming the file, for a message box before the program ends.
    static std::unique_ptr<SelvicDialUp> load(QString &errorText);
    // The same, looking in programFolder first instead of the running program's folder.
    static std::unique_ptr<SelvicDialUp> load(const QString &programFolder, QString &errorText);

    ~SelvicDialUp() override;
    SelvicDialUp(const SelvicDialUp &) = delete;
    SelvicDialUp &operator=(const SelvicDialUp &) = delete;

    // Where the loaded library was found.
    QString libraryPath() const;

    int correctModemLogFileName(int index, QString &path) override;
    int correctDupNames(int &count, int &lastError) override;
    int getDupName(int index, QString &name) override;
    int getConnectionTimes(int platformCode, const QString &followedName, QString &name,
                           qint16 &hours, qint16 &minutes, qint16 &seconds) override;
    int getModemLogRecord(const QString &logPath, const QString &date,
                          const QString &searchText, QString &line) override;
    int disconnectDup(int platformCode, const QString &name) override;
    int getLinkIdentity(const QString &followedName, qint64 &pid, qint64 &upMoment) override;
    int followedLink(const QString &followedName, LinkIdentity &link, qint64 &upBoot) override;
    QList<RecordedLink> recordedLinks() override;
    DialerGroup dialerGroup() override;

private:
    SelvicDialUp(void *handle, QString path, std::unique_ptr<SelvicFunctions> functions);

    void *m_handle;
    QString m_path;
    std::unique_ptr<SelvicFunctions> m_functions;
    // The last followed name and its bytes, the connection call's buffer, and the last name
    // it reported, as written and decoded.
    QString m_followedName;
    QByteArray m_followedBytes;
    QByteArray m_nameBuffer;
    QByteArray m_reportedBytes;
    QString m_reportedName;
};
