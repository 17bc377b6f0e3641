// Escape during an open or a save: the window is left as it was, the file on disk too, and
// nothing is said (the user stopped it). Meanwhile the window takes no input but Escape.
#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>
#include <QThread>
#include <algorithm>

#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "tests/ui/worker_gate.h"
#include "ui/widgets/announcer.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::FileFolder;
using morv::testing::FileWorkEnded;
using morv::testing::Finished;
using morv::testing::ReadBytes;
using morv::testing::SaveTemporaries;
using morv::testing::ShownWindow;
using morv::testing::TypeText;
using morv::testing::WorkerGate;

class OpenSaveStopTest : public QObject {
    Q_OBJECT
private slots:
    // Stopped while the file is read (the pane's edits not asked about yet), or while the pane
    // is filled (after the user let the edits go): either way the pane, the file behind it and
    // its modified mark are as they were.
    void EscapeDuringAnOpen_data() {
        QTest::addColumn<bool>("whileFilling");
        QTest::newRow("reading") << false;
        QTest::newRow("filling") << true;
    }
    void EscapeDuringAnOpen() {
        QFETCH(bool, whileFilling);
        FileFolder folder;
        const QString first = folder.CopyOf(u"utf8_lf.txt"_s);
        const QString second = folder.CopyOf(u"interview.docx"_s);
        ShownWindow w;
        morv::FileWork* work = w->Transcripts()->Work();
        QVERIFY(Finished(w->Transcripts()->Open(first)));
        TypeText(w->sourcePane, u"Ж"_s);
        const QString text = w->sourcePane->PaneText();
        const QString caption = w->windowTitle();

        BoxAnswerer answerer;
        answerer.AnswerWith(QMessageBox::Discard);
        std::unique_ptr<WorkerGate> gate;
        if (whileFilling) {
            work->hereQuestionHook = [&](qint64 from, qint64 to) {
                if (to == morv::kWholeWork && from < to) {  // the filling
                    QTest::keyClick(w->sourcePane, Qt::Key_Escape);
                }
            };
        } else {
            gate = std::make_unique<WorkerGate>(work);
            gate->OnHeld([&] {
                // Held: keys and clicks go nowhere but to Escape.
                QTest::keyClicks(w->sourcePane, u"abc"_s);
                QTest::mouseClick(w->startButton, Qt::LeftButton);
                // As a dialog closing over a screen reader's bridge may leave it.
                QApplication::focusWidget()->clearFocus();
                QTest::keyClick(w.form.get(), Qt::Key_Escape);
            });
        }
        QVERIFY(!Finished(w->Transcripts()->Open(second)));
        work->hereQuestionHook = nullptr;
        QCOMPARE(w->Announcements()->Text(), u"Открытие файла прервано"_s);
        QCOMPARE(QApplication::focusWidget(), w->sourcePane);  // the keyboard where it was

        QCOMPARE(answerer.Seen().size(), size_t(whileFilling ? 1 : 0));  // the edits' question
        QCOMPARE(w->sourcePane->PaneText(), text);
        QCOMPARE(w->Transcripts()->FilePath(), first);
        QVERIFY(w->sourcePane->document()->isModified());
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(w->CurrentRun() == nullptr);
        QVERIFY(!w->Transcripts()->Busy());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    // Stopped while the new file is written: the old one stays byte for byte, the temporary
    // goes once the worker sees the stop, and the edits are still unsaved.
    void EscapeDuringASave_data() {
        QTest::addColumn<QString>("fixture");
        QTest::newRow("text") << u"windows1251_crlf.txt"_s;
        QTest::newRow("document in place") << u"interview.docx"_s;
        QTest::newRow("OpenDocument in place") << u"interview.odt"_s;
    }
    void EscapeDuringASave() {
        QFETCH(QString, fixture);
        FileFolder folder;
        const QString path = folder.CopyOf(fixture);
        const QByteArray old = ReadBytes(path);
        ShownWindow w;
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        TypeText(w->sourcePane, u"Ж"_s);
        const QString dir = folder.dir.path();
        BoxAnswerer answerer;
        WorkerGate gate(w->Transcripts()->Work(),
                        [dir] { return !SaveTemporaries(dir).isEmpty(); });
        gate.OnHeld([&] {
            QTest::keyClick(w->sourcePane, Qt::Key_Escape);
            gate.Release();  // the save sees the stop at this very question
        });

        QVERIFY(!Finished(w->Transcripts()->Save()));
        QVERIFY(gate.Held());
        QCOMPARE(answerer.Seen().size(), size_t(0));
        QVERIFY(w->sourcePane->document()->isModified());
        QVERIFY(w->isWindowModified());
        QVERIFY(SaveTemporaries(dir).isEmpty());
        QVERIFY(morv::JobsEnded(std::chrono::seconds(30)));
        QCOMPARE(ReadBytes(path), old);

        QCOMPARE(w->Announcements()->Text(), u"Сохранение файла прервано"_s);

        // Not stopped, the same save goes through.
        QVERIFY(Finished(w->Transcripts()->Save()));
        QCOMPARE(w->Announcements()->Text(),
                 u"Файл «%1» сохранён"_s.arg(QFileInfo(path).fileName()));
        QVERIFY(ReadBytes(path) != old);
        QVERIFY(!w->isWindowModified());
    }

    // A step that takes long shows the progress bar at the right of the status bar, as a run
    // does, and it goes when the step ends.
    void LongStepShowsProgress() {
        FileFolder folder;
        const QString path = folder.CopyOf(u"utf8_lf.txt"_s);
        ShownWindow w;
        morv::FileWork* work = w->Transcripts()->Work();
        work->progressAfterMs = 0;
        WorkerGate gate(work);
        bool shown = false;
        gate.OnHeld([&] {
            QTRY_VERIFY(w->statusBar->findChild<QProgressBar*>(u"FileProgress"_s) != nullptr);
            shown = true;
            gate.Release();
        });
        QVERIFY(Finished(w->Transcripts()->Open(path)));
        QVERIFY(shown);
        QCOMPARE(w->statusBar->findChild<QProgressBar*>(u"FileProgress"_s), nullptr);
        QCOMPARE(w->statusLine->text(), QString());
    }

    // An open or a save never holds the window's thread in a loop of its own: the command
    // returns at its first wait, and whatever resumes it (the worker's end, the breaths between
    // pieces of the pane) comes from the application's event loop, not one nested inside.
    void WorkResumesFromTheEventLoopItself() {
        FileFolder folder;
        QString text;
        for (int i = 0; text.size() < 3'000'000; ++i) {
            text += u"Инт – строка «"_s + QString::number(i) + u"» (да)\n"_s;
        }
        const QString path = folder.Path(u"long.txt"_s);
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
        file.close();
        ShownWindow w;
        morv::FileWork* work = w->Transcripts()->Work();
        int deepest = -1;
        int breaths = 0;
        work->hereQuestionHook = [&](qint64, qint64) {
            deepest = std::max(deepest, QThread::currentThread()->loopLevel());
            ++breaths;
        };
        QEventLoop loop;  // stands for the application's
        std::optional<bool> opened;
        w->Transcripts()->Open(path).Start(
            [&](bool done) {
                opened = done;
                loop.quit();
            },
            [] { QFAIL("the open threw"); });
        QVERIFY(!opened.has_value());  // back here while the file is read
        QVERIFY(w->Transcripts()->Busy());
        loop.exec();
        QCOMPARE(opened, std::optional(true));
        QVERIFY(breaths > 1);
        QCOMPARE(deepest, 1);

        TypeText(w->sourcePane, u"Ж"_s);
        breaths = 0;
        deepest = -1;
        std::optional<bool> saved;
        w->Transcripts()->Save().Start(
            [&](bool done) {
                saved = done;
                loop.quit();
            },
            [] { QFAIL("the save threw"); });
        QVERIFY(!saved.has_value());
        loop.exec();
        QCOMPARE(saved, std::optional(true));
        QVERIFY(breaths > 0);
        QVERIFY(deepest <= 1);  // the gathering may be over before the loop runs
    }

    // Escape while a step is past its last question: a read's findings are dropped, but a
    // write that has put the new file in place is done, and the save must say so (else the
    // caption keeps its mark and the next save warns about this program's own write).
    void StopLateInAStep_data() {
        QTest::addColumn<bool>("writes");
        QTest::newRow("read") << false;
        QTest::newRow("write") << true;
    }
    void StopLateInAStep() {
        QFETCH(bool, writes);
        ShownWindow w;
        morv::FileWork* work = w->Transcripts()->Work();
        WorkerGate gate(work);
        gate.OnHeld([&] {
            QTest::keyClick(w->sourcePane, Qt::Key_Escape);
            gate.Release();
        });
        std::function<int(const morv::KeepGoing&)> step = [](const morv::KeepGoing& keepGoing) {
            keepGoing(1, 2);  // held here; what it answers no longer matters
            return 42;
        };
        morv::FileWork::Scope scope(*work, morv::FileTask::kSaving);
        const std::optional<int> result = Finished(work->OnWorker<int>(
            writes ? morv::StepKind::kWrites : morv::StepKind::kReads, std::move(step), 0, 1));
        QVERIFY(gate.Held());
        QVERIFY(work->Stopped());
        QCOMPARE(result, writes ? std::optional(42) : std::nullopt);
    }
};

MORV_UI_TEST(OpenSaveStopTest);
#include "open_save_stop_test.moc"
