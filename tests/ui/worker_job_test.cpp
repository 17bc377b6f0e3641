// The one way work leaves the window's thread: where its end is told, what a left or waited
// job no longer tells, and what the program's end waits for.
#include <QObject>
#include <QTest>
#include <QThread>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "tests/ui/ui_test_registry.h"
#include "ui/work/worker_job.h"

using namespace std::chrono_literals;

class WorkerJobTest : public QObject {
    Q_OBJECT
private slots:
    void EndIsToldOnTheContextsThread() {
        QObject context;
        morv::WorkerJob job;
        QThread* stepThread = nullptr;
        QThread* endThread = nullptr;
        job.Start(
            morv::JobKind::kComputes,
            [&](const morv::KeepGoing& keepGoing) {
                stepThread = QThread::currentThread();
                keepGoing(3, 4);
            },
            &context, [&] { endThread = QThread::currentThread(); });
        QVERIFY(QTest::qWaitFor([&] { return endThread != nullptr; }, 10000));
        QVERIFY(stepThread != QThread::currentThread());
        QCOMPARE(endThread, QThread::currentThread());
        QVERIFY(job.Ended());
        QCOMPARE(job.Progress(), 0.75);
        QVERIFY(!job.Failure());
    }

    void WhatTheStepThrowsIsKept() {
        QObject context;
        morv::WorkerJob job;
        bool told = false;
        job.Start(
            morv::JobKind::kReads,
            [](const morv::KeepGoing&) { throw std::runtime_error("no memory"); }, &context,
            [&] { told = true; });
        QVERIFY(QTest::qWaitFor([&] { return told; }, 10000));
        QVERIFY(job.Failure());
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(job.Failure()));
    }

    // A job left (a stopped open) or waited for (a run the window ends) no longer calls back,
    // even when its end was already on its way: what the call would touch may be gone.
    void LeftOrWaitedJobsTellNothing_data() {
        QTest::addColumn<bool>("leave");
        QTest::newRow("left") << true;
        QTest::newRow("waited for") << false;
    }
    void LeftOrWaitedJobsTellNothing() {
        QFETCH(bool, leave);
        QObject context;
        std::atomic<bool> release{false};
        bool told = false;
        {
            morv::WorkerJob job;
            job.Start(
                morv::JobKind::kReads,
                [&](const morv::KeepGoing& keepGoing) {
                    while (!release.load()) {
                        QThread::msleep(1);
                    }
                    keepGoing(1, 1);
                },
                &context, [&] { told = true; });
            release = true;
            // Without the event loop, so that its end, posted by now, stays unread.
            while (!job.Ended()) {
                QThread::msleep(1);
            }
            QThread::msleep(20);
            if (leave) {
                job.Leave();
            } else {
                job.Wait();
            }
        }
        QVERIFY(morv::JobsEnded(10s));
        QCoreApplication::processEvents();
        QTest::qWait(20);
        QVERIFY(!told);
    }

    // At the program's end a left save is waited for while it cannot be stopped, and only a
    // moment otherwise; reads are not waited for at all.
    void TheEndWaitsForWritesOnly() {
        QObject context;
        std::atomic<bool> release{false};
        auto holdUntilReleased = [&](const morv::KeepGoing&) {
            while (!release.load()) {
                QThread::msleep(1);
            }
        };
        {
            morv::WorkerJob read;
            read.Start(morv::JobKind::kReads, holdUntilReleased, &context, nullptr);
            read.Leave();
        }
        QVERIFY(!morv::JobsEnded(20ms));
        QVERIFY(!morv::LeftWritesEnded(0ms, [] { return false; }));  // no write: not waited
        {
            morv::WorkerJob write;
            write.Start(morv::JobKind::kWrites, holdUntilReleased, &context, nullptr);
            write.Leave();
        }
        std::atomic<int> asked{0};
        std::thread releaser([&] {
            QThread::msleep(100);
            release = true;
        });
        // Past its timeout while the write cannot be stopped: it waits for the write to end.
        morv::LeftWritesEnded(0ms, [&] {
            ++asked;
            return !release.load();
        });
        QVERIFY(release.load());
        QVERIFY(asked > 1);
        releaser.join();
        QVERIFY(morv::JobsEnded(10s));
    }
};

MORV_UI_TEST(WorkerJobTest);
#include "worker_job_test.moc"
