/*
 * Opens a QFile only on a regular file by doing the open and fstat itself, so the type is checked
 * on the same descriptor that Qt is then given.
 */
#include "regular_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

RegularFileOpen OpenRegularFile(QFile &file, QIODevice::OpenMode mode, FileLinks links)
{
    // O_NONBLOCK keeps open from waiting on a FIFO or device, and O_CLOEXEC keeps child processes
    // from inheriting the descriptor.
    int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    flags |= mode & QIODevice::WriteOnly ? O_WRONLY | O_APPEND | O_CREAT : O_RDONLY;
    if (links == FileLinks::Refuse)
        flags |= O_NOFOLLOW;
    // The 0666 mode applies only when O_CREAT makes the file, narrowed by the umask.
    const int fd = ::open(QFile::encodeName(file.fileName()).constData(), flags, 0666);
    if (fd < 0) {
        if (errno == ENOENT)
            return RegularFileOpen::Missing;
        // A FIFO that no one reads refuses a writer; a link refused is ELOOP.
        return errno == ENXIO || errno == ELOOP ? RegularFileOpen::NotRegular
                                                : RegularFileOpen::Failed;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return RegularFileOpen::NotRegular;
    }
    // With AutoCloseHandle, QFile closes the descriptor when it closes; if Qt refuses it, it is
    // closed here instead.
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return RegularFileOpen::Failed;
    }
    return RegularFileOpen::Opened;
}
