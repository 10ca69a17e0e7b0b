#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO made in a file's place. Should the code under test wait on it (in open() for a
// partner, or in read() for a writer), partners come after a few seconds: a writer that
// opens and leaves (the read sees its end) and a reader that stays; the test then fails,
// by waited(), rather than hangs.
class FifoInPlace
{
public:
    explicit FifoInPlace(const QString &path)
        : path_(QFile::encodeName(path)), made_(::mkfifo(path_.constData(), 0600) == 0)
    {
        if (made_)
            partner_ = std::thread([this] { comeWhenWaitedFor(); });
    }
    ~FifoInPlace()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_all();
        if (partner_.joinable())
            partner_.join();
        if (reader_ >= 0)
            ::close(reader_);
    }
    FifoInPlace(const FifoInPlace &) = delete;
    FifoInPlace &operator=(const FifoInPlace &) = delete;

    bool made() const { return made_; }
    // Whether anything waited on the FIFO long enough that the partners had to come.
    bool waited() const { return waited_; }

private:
    void comeWhenWaitedFor()
    {
        std::unique_lock lock(mutex_);
        if (wake_.wait_for(lock, std::chrono::seconds(5), [this] { return done_; }))
            return;
        waited_ = true;
        do {
            if (reader_ < 0)
                reader_ = ::open(path_.constData(), O_RDONLY | O_NONBLOCK);
            const int writer = ::open(path_.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        } while (!wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return done_; }));
    }

    QByteArray path_;
    bool made_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> waited_ = false;
    int reader_ = -1;
    std::thread partner_;
};
