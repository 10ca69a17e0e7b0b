#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Holds the lock that marks this copy as the running one, for the whole run.
class SingleInstance
{
public:
    // The lock file in the user's runtime folder.
    static QString defaultLockPath();

    explicit SingleInstance(const QString &lockPath = defaultLockPath());
    // False when another live copy holds the lock; a lock left by a crashed copy is taken over.
    // Where no lock can be made at all, the copy runs.
    bool acquire();

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
