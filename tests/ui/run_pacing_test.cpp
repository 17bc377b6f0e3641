// A run that takes its time: the window keeps answering meanwhile, shows the run's progress,
// and takes Escape, a close, SIGTERM, a second click on Start and edits of the source pane as
// a user would expect.
#include <QFile>
#include <QProgressBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <csignal>
#include <filesystem>

#include "checks/check_run.h"
#include "documents/transcript_file.h"
#include "settings/morv_settings.h"
#include "tests/recording_sink.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/transcript_fixture.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/files/transcript_commands.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_table.h"
#include "ui/findings/mark_highlighter.h"
#include "ui/shell/shutdown_signals.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::RecordingSink;
using morv::testing::ShownWindow;

namespace {

enum class During { Escape, Close, Sigterm, SecondClick, SourceEdit };
enum class Outcome { Stopped, Closed, Finished };

// Long enough for a run to ask many times whether to go on; a speaker finding, an opening «
// and a closing ) in every paragraph.
QString LongTranscript() {
    QString text;
    for (int i = 0; i < 10000; ++i)
        text += u"Инт – «a «b (c) ) x\r\n"_s;
    return text;
}

QStringList LinesOf(const QString& paneText) {
    QStringList lines = paneText.split(u"\r\n"_s);
    lines.removeLast();  // the empty line after the last line break
    return lines;
}

// Every status text the engine shows from its `lines`-th report line until the next.
QStringList StatusTextsAt(const RecordingSink& engine, qsizetype lines) {
    QStringList texts;
    QString status;
    qsizetype written = 0;
    for (const std::u16string& call : engine.Calls) {
        const QString c = QString::fromStdU16String(call);
        if (c.startsWith(u"line:"))
            ++written;
        else if (c.startsWith(u"status:"))
            status = c.mid(7);
        if (written == lines)
            texts << status;
        if (written > lines)
            break;
    }
    return texts;
}

}  // namespace

Q_DECLARE_METATYPE(During)
Q_DECLARE_METATYPE(Outcome)

class RunPacingTest : public QObject {
    Q_OBJECT
private slots:
    void WhatHappensDuringARun_data() {
        QTest::addColumn<During>("during");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("Escape stops it") << During::Escape << Outcome::Stopped;
        QTest::newRow("closing stops it, then ends") << During::Close << Outcome::Closed;
        QTest::newRow("SIGTERM stops it, then ends") << During::Sigterm << Outcome::Closed;
        QTest::newRow("a second click starts nothing") << During::SecondClick << Outcome::Finished;
        QTest::newRow("an edit of the source") << During::SourceEdit << Outcome::Finished;
    }
    void WhatHappensDuringARun() {
        QFETCH(During, during);
        QFETCH(Outcome, outcome);
        ShownWindow w;
        morv::ShutdownSignalBridge bridge(w.form.get());
        w->Pacing = {0, 0, 64};  // breathe at every question, show the bar at once
        const QString source = LongTranscript();
        w->sourcePane->setPlainText(source);
        w->speakerCheckBox->setChecked(true);
        w->guillemetsBox->setChecked(true);
        w->parenthesesBox->setChecked(true);

        // Acts once the run has put its first lines into the report pane.
        bool acted = false, barSeen = false;
        QTimer actor;
        connect(&actor, &QTimer::timeout, [&] {
            if (acted || w->CurrentRun() == nullptr || w->reportPane->blockCount() < 100)
                return;
            acted = true;
            const QProgressBar* bar = w->CurrentRun()->ProgressBar();
            barSeen = bar != nullptr && bar->isVisible();
            w->excerptLengthField->SetValue(37);  // saved if the window ends, unused by this run
            switch (during) {
                case During::Escape:
                    QTest::keyClick(w->sourcePane, Qt::Key_Escape);
                    break;
                case During::Close:
                    w->close();
                    break;
                case During::Sigterm:
                    std::raise(SIGTERM);
                    break;
                case During::SecondClick:
                    QTest::mouseClick(w->startButton, Qt::LeftButton);
                    break;
                case During::SourceEdit:
                    w->sourcePane->insertPlainText(u"«"_s);
                    break;
            }
        });
        actor.start(0);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QVERIFY(acted);
        QVERIFY(barSeen);
        if (during == During::Sigterm)
            QTRY_VERIFY(w->IsEnding());  // the signal's byte is read at the next breath
        QCOMPARE(w->CurrentRun(), nullptr);
        QCOMPARE(w->statusBar->findChild<QProgressBar*>(), nullptr);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        const std::u16string text = source.toStdU16String();
        morv::CheckInputs inputs;
        inputs.SourceText = text;
        inputs.CheckSpeakers = inputs.CheckGuillemets = inputs.CheckParentheses = true;
        RecordingSink engine;
        morv::RunChecks(inputs, engine);
        QStringList report;
        for (const std::u16string& line : engine.Report)
            report << QString::fromStdU16String(line);
        const QStringList shown = LinesOf(w->reportPane->PaneText());
        auto* note = w->statusBar->findChild<QLabel*>(u"StoppedNote"_s);

        switch (outcome) {
            case Outcome::Stopped:
                QVERIFY(w->isVisible());
                QVERIFY(shown.size() < report.size());
                QCOMPARE(shown, report.mid(0, shown.size()));
                QVERIFY(StatusTextsAt(engine, shown.size()).contains(w->statusLine->text()));
                QVERIFY(note != nullptr && note->isVisible());
                QCOMPARE(note->text(), morv::MainWindow::StoppedNote());
                QVERIFY(w->Findings()->Highlighter().MarkCount() > 0);
                break;
            case Outcome::Closed: {
                QVERIFY(w->IsEnding());
                QVERIFY(!w->isVisible());
                QVERIFY(shown.size() < report.size());
                QCOMPARE(note, nullptr);
                const std::filesystem::path ini = morv::SettingsFilePath(
                    QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
                QCOMPARE(morv::LoadSettings(ini).ExcerptLength, 37);
                break;
            }
            case Outcome::Finished:
                QVERIFY(w->isVisible());
                QCOMPARE(shown, report);
                QCOMPARE(w->statusLine->text(), QString::fromStdU16String(engine.Status));
                QCOMPARE(note, nullptr);
                // Edited during the run or not, every finding lands on its own mark in the text
                // as it is now, and the margin gives the place of that mark now.
                QVERIFY(w->Findings()->Highlighter().MarkCount() > 0);
                {
                    const morv::FindingTable& findings = *w->FindingValues();
                    // Every line but the three headers is a finding.
                    QCOMPARE(findings.Size(), std::size_t(report.size() - 3));
                    const QString now = w->sourcePane->document()->toRawText();
                    for (std::size_t i = 0; i < findings.Size(); ++i) {
                        const morv::ReportedFinding& found = findings.At(i);
                        QVERIFY(!found.Stale);
                        QCOMPARE(now[found.DocumentPosition], QChar(found.Value.Mark));
                    }
                    // No line separators here: a line is a paragraph of the pane.
                    for (std::size_t i = 0; i < findings.Size(); i += 997) {
                        const QTextBlock block =
                            w->sourcePane->document()->findBlock(findings.At(i).DocumentPosition);
                        QCOMPARE(findings.PlaceOf(i)->Line, std::size_t(block.blockNumber() + 1));
                        QCOMPARE(
                            findings.PlaceOf(i)->Column,
                            std::size_t(findings.At(i).DocumentPosition - block.position() + 1));
                    }
                }
                break;
        }

        // The next run starts afresh and takes the note away.
        if (outcome == Outcome::Stopped) {
            w->Pacing = {};
            morv::testing::ClickStart(*w);
            QCOMPARE(w->statusBar->findChild<QLabel*>(u"StoppedNote"_s), nullptr);
        }
    }

    // A close during a run that the user then takes back at the question about unsaved edits:
    // the window is as it was before, and the next run shows its notices and closes nothing.
    void ACloseTakenBackLeavesTheWindowAsItWas() {
        ShownWindow w;
        w->Pacing = {0, 0, 64};
        w->sourcePane->setPlainText(LongTranscript());
        w->sourcePane->document()->setModified(true);  // unsaved edits: the close asks first
        w->guillemetsBox->setChecked(true);
        bool closed = false;
        QTimer actor;
        connect(&actor, &QTimer::timeout, [&] {
            if (!closed && w->CurrentRun() != nullptr && w->reportPane->blockCount() >= 100) {
                closed = true;
                w->close();
                QCOMPARE(w->State(), morv::WindowState::kClosing);
            }
        });
        actor.start(0);
        BoxAnswerer answerer;
        answerer.AnswerWith(QMessageBox::Cancel);
        morv::testing::ClickStart(*w);
        actor.stop();
        QVERIFY(closed);
        QTRY_COMPARE(answerer.Seen().size(), std::size_t(1));
        QCOMPARE(answerer.Seen()[0].text, u"Сохранить изменения?"_s);
        QTRY_COMPARE(w->State(), morv::WindowState::kIdle);
        QVERIFY(w->isVisible());

        w->Pacing = {};
        w->sourcePane->setPlainText(u"«да»"_s);
        w->sourcePane->document()->setModified(true);
        morv::testing::ClickStart(*w);
        QTRY_COMPARE(answerer.Seen().size(), std::size_t(2));
        QVERIFY(answerer.Seen()[1].text.startsWith(u"Количество равное"_s));
        QTest::qWait(50);
        QCOMPARE(answerer.Seen().size(), std::size_t(2));  // no second question about closing
        QVERIFY(w->isVisible());
    }

    // Another file opened while a run is under way: the run stops, and nothing of it, before
    // or after, stays in view; the next run starts as always.
    void OpeningAFileEndsTheRun() {
        QTemporaryDir folder;
        const QString path = folder.filePath(u"other.odt"_s);
        QVERIFY(morv::SaveTranscriptOdt(path, u"Инт – «ещё"_s).Succeeded());
        ShownWindow w;
        w->Pacing = {0, 0, 64};
        w->sourcePane->setPlainText(LongTranscript());
        w->speakerCheckBox->setChecked(true);
        w->guillemetsBox->setChecked(true);
        bool opened = false;
        QTimer actor;
        connect(&actor, &QTimer::timeout, [&] {
            if (!opened && w->CurrentRun() != nullptr && w->reportPane->blockCount() >= 100) {
                opened = true;
                QVERIFY(morv::testing::Finished(w->Transcripts()->Open(path)));
            }
        });
        actor.start(0);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QVERIFY(opened);
        QTest::qWait(50);  // batches the worker had handed over go nowhere
        QCOMPARE(w->sourcePane->PaneText(), u"Инт – «ещё"_s);
        QCOMPARE(w->reportPane->PaneText(), QString());
        QCOMPARE(w->statusLine->text(), QString());
        QCOMPARE(w->FindingValues()->Size(), std::size_t(0));
        QCOMPARE(w->statusBar->findChild<QProgressBar*>(), nullptr);
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        w->Pacing = {};
        morv::testing::ClickStart(*w);
        QCOMPARE(w->statusLine->text(), u"« - 1; » - 0"_s);
        QCOMPARE(w->FindingValues()->Size(), std::size_t(1));
    }
};

MORV_UI_TEST(RunPacingTest);
#include "run_pacing_test.moc"
