#pragma once
// A FIFO in a folder of the test's own, for texts that name it as a picture.
// Whoever opens it to read blocks until a writer comes, so a watcher thread
// looks every few milliseconds whether a reader is there: opening the write
// end without blocking succeeds only then. It notes the reader and lets it go
// on with an empty file, so that a program that should never have read does
// not hang the test.
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class FifoWatch {
public:
    FifoWatch()
    {
        m_path = m_dir.path() + QStringLiteral("/fifo");
        m_made = m_dir.isValid() && ::mkfifo(QFile::encodeName(m_path).constData(), 0600) == 0;
        m_thread.reset(QThread::create([this] {
            while (!m_stop.load()) {
                poke();
                QThread::msleep(10);
            }
        }));
        m_thread->start();
    }
    ~FifoWatch()
    {
        m_stop = true;
        m_thread->wait();
    }
    FifoWatch(const FifoWatch &) = delete;
    FifoWatch &operator=(const FifoWatch &) = delete;

    bool made() const { return m_made; }
    QString path() const { return m_path; }
    // The folder that holds the FIFO, the test's own.
    QString folder() const { return m_dir.path(); }
    // Whether anyone has opened the FIFO to read since the watch began.
    bool readerCame()
    {
        poke();
        return m_readers.load() > 0;
    }

private:
    void poke()
    {
        const int fd = ::open(QFile::encodeName(m_path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;   // ENXIO: nobody reads
        ++m_readers;
        ::close(fd);   // the reader sees an empty file and goes on
    }

    QTemporaryDir m_dir;
    QString m_path;
    bool m_made = false;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_readers{0};
    std::unique_ptr<QThread> m_thread;
};
