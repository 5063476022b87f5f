#pragma once
// Work on a worker thread that a window may take over before it is done.
// An open begins the check and the link search of the new page while the
// document window still lays the text out; when the window then asks for
// the same input, it gets that job instead of starting a second one. A job
// begun ahead that nobody takes by the time the event loop comes round is
// cancelled and dropped.
#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

// A search or a check on a large page frees what it read and built on the
// way, and the allocator keeps those pages as holes among what stays: tens
// of MB for a large page. Giving them back walks and locks every heap of the
// program, which would hold up an open or a list being filled, so it runs on
// its own thread once no job of any HeadStart is running or being delivered.
inline std::atomic_int &RunningHeadStartJobs()
{
    static std::atomic_int running{0};
    return running;
}

inline void GiveBackFreedMemory()
{
#ifdef __GLIBC__
    // Asked while a pass runs, that pass goes round once more.
    static std::atomic_int asked{0};
    if (asked.fetch_add(1) > 0)
        return;
    QThread *trim = QThread::create([] {
        int seen = 0;
        do {
            seen = asked.load();
            malloc_trim(0);
        } while (!asked.compare_exchange_strong(seen, 0));
    });
    QObject::connect(trim, &QThread::finished, trim, &QObject::deleteLater);
    trim->start(QThread::LowestPriority);
#endif
}

// A search or a check builds lists and texts of several MB, and glibc puts
// a block that size into the worker thread's own heap once a larger one was
// freed before (it raises the size from which a block gets memory of its
// own, and the size above which a heap's free top goes back, to what was
// freed: tens of MB after a large page). There, once freed, it stays with the
// program, which malloc_trim does not change. Fixed sizes give such blocks
// memory of their own, which goes back as they are freed. Set before the
// first job begins.
inline void KeepLargeBlocksApart()
{
#ifdef __GLIBC__
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1
                              && mallopt(M_TRIM_THRESHOLD, 1024 * 1024) == 1;
    Q_UNUSED(fixed);
#endif
}

// The threads of the jobs whose results are not yet delivered.
inline QList<QPointer<QThread>> &HeadStartThreads()
{
    static QList<QPointer<QThread>> threads;
    return threads;
}

// Delivers now the results of jobs whose threads have ended, which the event
// loop would deliver only after its next paint: an open that calls this last
// shows the check and the link search ready by then in its own first paint,
// instead of painting the panels twice. Jobs still running stay as they are.
inline void DeliverFinishedHeadStarts()
{
    QList<QPointer<QThread>> &threads = HeadStartThreads();
    threads.removeAll(QPointer<QThread>());
    // A copy: a delivery may begin another job.
    for (const QPointer<QThread> &thread : QList<QPointer<QThread>>(threads))
        if (thread && thread->isFinished())
            QCoreApplication::sendPostedEvents(thread, QEvent::MetaCall);
}

template <typename Input, typename Result>
class HeadStart {
public:
    // Runs on the worker; cancel turns true when nobody wants the result.
    using Work = std::function<void(const Input &input, Result &result, const std::atomic_bool &cancel)>;
    // Runs on the main thread with the finished result, while context lives.
    using Done = std::function<void(Result &result)>;

    // Begins work on input ahead of the window's asking.
    void start(Input input, const Work &work)
    {
        dropAhead();
        std::shared_ptr<Job> job = begin(std::move(input), work);
        QTimer::singleShot(0, qApp, [this, weak = std::weak_ptr<Job>(job)] {
            const std::shared_ptr<Job> j = weak.lock();
            if (j && !j->done && !j->onDone && m_ahead == j)
                dropAhead();
        });
        m_ahead = std::move(job);
    }

    // A job the window took: its thread, to wait for, and its stop.
    struct Running {
        QPointer<QThread> thread;
        std::shared_ptr<std::atomic_bool> cancel;
    };

    // The window's request: takes over the job begun ahead when its input is
    // the same, starts one otherwise. done is called once the result is
    // there, never before this returns.
    Running run(Input input, const Work &work, QObject *context, Done done)
    {
        std::shared_ptr<Job> job = std::move(m_ahead);
        m_ahead.reset();
        if (job && !(job->input == input)) {
            job->cancel->store(true);
            job.reset();
        }
        if (!job)
            job = begin(std::move(input), work);
        job->context = context;
        if (job->done) {
            QMetaObject::invokeMethod(
                context, [job, done = std::move(done)] { done(job->result); }, Qt::QueuedConnection);
        } else {
            job->onDone = std::move(done);
        }
        return Running{job->thread, job->cancel};
    }

private:
    struct Job {
        Input input;
        Result result;
        std::shared_ptr<std::atomic_bool> cancel = std::make_shared<std::atomic_bool>(false);
        bool done = false;   // main thread only, like the rest below
        QPointer<QObject> context;
        Done onDone;
        QPointer<QThread> thread;
    };

    std::shared_ptr<Job> begin(Input input, const Work &work)
    {
        KeepLargeBlocksApart();
        auto job = std::make_shared<Job>();
        job->input = std::move(input);
        QThread *worker = QThread::create([job, work] { work(job->input, job->result, *job->cancel); });
        job->thread = worker;
        // The QThread object lives on the main thread, so this runs there;
        // it is connected before deleteLater, which must come after it.
        ++RunningHeadStartJobs();
        HeadStartThreads().append(worker);
        QObject::connect(worker, &QThread::finished, worker, [job, worker] {
            HeadStartThreads().removeAll(worker);
            job->done = true;
            if (job->onDone && job->context)
                job->onDone(job->result);
            job->onDone = nullptr;
            // After the result is shown: a job it started counts already.
            if (--RunningHeadStartJobs() == 0)
                GiveBackFreedMemory();
        });
        QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
        worker->start(QThread::LowPriority);
        return job;
    }

    void dropAhead()
    {
        if (m_ahead)
            m_ahead->cancel->store(true);
        m_ahead.reset();
    }

    std::shared_ptr<Job> m_ahead;
};
