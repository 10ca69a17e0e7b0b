#include "single_instance.h"

#include <QDir>
#include <QStandardPaths>

QString SingleInstance::defaultLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/kavelin.lock");
}

SingleInstance::SingleInstance(const QString &lockPath)
    : m_path(lockPath), m_lock(std::make_unique<QLockFile>(lockPath))
{
    // A running copy never refreshes its lock; only a dead owner makes it stale.
    m_lock->setStaleLockTime(0);
}

bool SingleInstance::acquire()
{
    if (m_lock->tryLock(0))
        return true;
    if (m_lock->error() == QLockFile::LockFailedError)
        return false;
    // No lock can be made here (a runtime folder that is missing or not writable): running
    // unguarded beats ending without a word.
    qWarning("Kavelin: cannot create the lock file %s; a second copy would not be noticed.",
             qPrintable(m_path));
    return true;
}
