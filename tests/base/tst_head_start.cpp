// Work begun ahead on a worker thread and taken over by the window that
// asks for the same input: it runs once, its result arrives once, a job
// for another input or one nobody took is stopped.
#include "base/head_start.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <memory>

namespace {
struct Counted {
    std::atomic_int runs{0};
    std::atomic_int cancelled{0};
    std::atomic_bool release{false};   // a job waits for this before it ends
};

// Doubles its input once released; counts runs and the runs that saw a stop.
HeadStart<int, int>::Work Doubler(const std::shared_ptr<Counted> &c)
{
    return [c](const int &in, int &out, const std::atomic_bool &cancel) {
        ++c->runs;
        while (!c->release.load() && !cancel.load())
            QThread::msleep(1);
        if (cancel.load())
            ++c->cancelled;
        out = in * 2;
    };
}
}

class TestHeadStart : public QObject {
    Q_OBJECT
private slots:
    void sameInputIsTakenOver_data()
    {
        QTest::addColumn<bool>("doneBeforeAsked");
        QTest::newRow("still running") << false;
        QTest::newRow("already done") << true;
    }
    void sameInputIsTakenOver()
    {
        QFETCH(bool, doneBeforeAsked);
        auto c = std::make_shared<Counted>();
        HeadStart<int, int> jobs;
        jobs.start(21, Doubler(c));
        if (doneBeforeAsked) {
            c->release = true;
            // Only the worker may finish here: the event loop must not run,
            // or the job nobody took yet would be dropped.
            while (c->runs.load() == 0)
                QThread::msleep(1);
            QThread::msleep(50);
        }
        QObject context;
        int results = 0, value = 0;
        jobs.run(21, Doubler(c), &context, [&](int &r) {
            ++results;
            value = r;
        });
        QCOMPARE(results, 0);   // never inside the request
        c->release = true;
        QTRY_VERIFY_WITH_TIMEOUT(results == 1, 10000);
        QCOMPARE(value, 42);
        QCOMPARE(c->runs.load(), 1);
        QCOMPARE(c->cancelled.load(), 0);
        QTest::qWait(50);
        QCOMPARE(results, 1);
    }

    // An open asks for the results that are ready by its end: a job whose
    // thread has ended delivers at once, one still running only once it ends.
    void finishedJobsDeliverWhenAsked()
    {
        auto ready = std::make_shared<Counted>();
        auto slow = std::make_shared<Counted>();
        HeadStart<int, int> first, second;
        QObject context;
        int a = 0, b = 0;
        first.run(1, Doubler(ready), &context, [&](int &r) { a = r; });
        second.run(2, Doubler(slow), &context, [&](int &r) { b = r; });
        const QList<QPointer<QThread>> threads = HeadStartThreads();
        QCOMPARE(threads.size(), 2);
        ready->release = true;
        // Without the event loop, which would deliver by itself: only the
        // worker may end here.
        QElapsedTimer t;
        t.start();
        while (!threads.at(0)->isFinished() && t.elapsed() < 5000)
            QThread::msleep(1);
        QCOMPARE(a, 0);
        DeliverFinishedHeadStarts();
        QCOMPARE(a, 2);
        QCOMPARE(b, 0);
        QCOMPARE(HeadStartThreads().size(), 1);
        slow->release = true;
        QVERIFY(QTest::qWaitFor([&] { return b == 4; }, 5000));
        QVERIFY(HeadStartThreads().isEmpty());
    }

    void otherInputStopsTheJobBegunAhead()
    {
        auto c = std::make_shared<Counted>();
        HeadStart<int, int> jobs;
        jobs.start(1, Doubler(c));
        QObject context;
        int value = 0;
        jobs.run(5, Doubler(c), &context, [&](int &r) { value = r; });
        c->release = true;
        QTRY_VERIFY_WITH_TIMEOUT(value != 0, 10000);
        QCOMPARE(value, 10);
        QTRY_VERIFY_WITH_TIMEOUT(c->runs.load() == 2 && c->cancelled.load() == 1, 10000);
    }

    void jobNobodyTookIsDropped()
    {
        auto c = std::make_shared<Counted>();
        HeadStart<int, int> jobs;
        jobs.start(3, Doubler(c));
        // The event loop comes round without a request: the job is stopped.
        QTRY_VERIFY_WITH_TIMEOUT(c->cancelled.load() == 1, 10000);
        QObject context;
        int value = 0;
        c->release = true;
        jobs.run(3, Doubler(c), &context, [&](int &r) { value = r; });
        QTRY_VERIFY_WITH_TIMEOUT(value == 6, 10000);
        QCOMPARE(c->runs.load(), 2);
    }

    void noResultForAGoneWindow()
    {
        auto c = std::make_shared<Counted>();
        HeadStart<int, int> jobs;
        int results = 0;
        QPointer<QThread> thread;
        {
            QObject context;
            thread = jobs.run(4, Doubler(c), &context, [&](int &) { ++results; }).thread;
        }
        c->release = true;
        QTRY_VERIFY_WITH_TIMEOUT(thread.isNull(), 10000);
        QTest::qWait(20);
        QCOMPARE(results, 0);
    }
};

QTEST_GUILESS_MAIN(TestHeadStart)
#include "tst_head_start.moc"
