// A whole check run through the window, every notice answered, against the engine's own
// account of the same run: the same notices, each seen over exactly the report written so far,
// the same report in the pane, the same status line.
#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QTest>

#include "checks/check_run.h"
#include "tests/recording_sink.h"
#include "tests/ui/box_answerer.h"
#include "tests/ui/ui_test_registry.h"
#include "tests/ui/window_fixture.h"
#include "ui/findings/report_sink.h"
#include "ui/widgets/app_title.h"

using namespace Qt::StringLiterals;
using morv::testing::BoxAnswerer;
using morv::testing::RecordingSink;
using morv::testing::ShownWindow;

namespace {

enum Boxes { Speakers = 1, Guillemets = 2, Curly = 4, Parentheses = 8, Custom = 16, All = 31 };

QString ToQ(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

}  // namespace

class WindowRunTest : public QObject {
    Q_OBJECT
private slots:
    void RunMatchesTheEngine_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("customPair");
        QTest::addColumn<int>("excerpt");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QString>("separator");
        const QString transcript =
            u"Инт – «Где (вы учились»?\r\nРесп – В школе «номер 5».\r\nРесп – "
            u"Потом “в техникуме”).\r\nИнт – [да] [нет\u00A0ли\r\n"_s;
        QTest::newRow("nothing ticked") << transcript << 0 << u"[]"_s << 10 << 0 << u"–"_s;
        QTest::newRow("empty text, «» only")
            << QString() << int(Guillemets) << u"[]"_s << 10 << 0 << u"–"_s;
        QTest::newRow("every box") << transcript << int(All) << u"[]"_s << 10 << 0 << u"–"_s;
        QTest::newRow("custom pair as parentheses")
            << transcript << int(Parentheses | Custom) << u"()"_s << 5 << 0 << u"–"_s;
        QTest::newRow("markup-like pair")
            << u"<b> <i"_s << int(Custom) << u"<>"_s << 3 << 0 << u"–"_s;
        QTest::newRow("one-unit pair, excerpt 0")
            << u"x1 x2 x3"_s << int(Custom) << u"x"_s << 0 << 0 << u"–"_s;
        QTest::newRow("speakers with a skip and a colon")
            << u"A: a\r\n1B: b\r\n2B: c"_s << int(Speakers) << u"[]"_s << 4 << 1 << u":"_s;
    }
    void RunMatchesTheEngine() { CompareWithTheEngine(morv::RunTiming{}); }

    // The same runs letting the window breathe at every question of the run: report lines go
    // into the pane batch by batch, and each notice still comes after exactly the lines
    // written before it.
    void RunMatchesTheEngineWhileBreathing_data() { RunMatchesTheEngine_data(); }
    void RunMatchesTheEngineWhileBreathing() { CompareWithTheEngine(morv::RunTiming{0, 0, 1}); }

private:
    void CompareWithTheEngine(morv::RunTiming pacing) {
        QFETCH(QString, source);
        QFETCH(int, boxes);
        QFETCH(QString, customPair);
        QFETCH(int, excerpt);
        QFETCH(int, skip);
        QFETCH(QString, separator);
        ShownWindow w;
        w->Pacing = pacing;
        w->sourcePane->setPlainText(source);
        w->speakerCheckBox->setChecked(boxes & Speakers);
        w->guillemetsBox->setChecked(boxes & Guillemets);
        w->curlyQuotesBox->setChecked(boxes & Curly);
        w->parenthesesBox->setChecked(boxes & Parentheses);
        w->customPairBox->setChecked(boxes & Custom);
        w->customPairField->setText(customPair);
        w->excerptLengthField->SetValue(excerpt);
        w->paragraphSkipField->SetValue(skip);
        w->separatorBox->setEditText(separator);
        w->reportPane->setPlainText(u"from before"_s);
        w->statusLine->setText(u"from before"_s);

        BoxAnswerer answerer([&] { return w->reportPane->PaneText(); });
        morv::testing::ClickStart(*w);

        const std::u16string text = source.toStdU16String();
        morv::CheckInputs inputs;
        inputs.SourceText = text;
        inputs.CheckSpeakers = boxes & Speakers;
        inputs.CheckGuillemets = boxes & Guillemets;
        inputs.CheckCurlyQuotes = boxes & Curly;
        inputs.CheckParentheses = boxes & Parentheses;
        inputs.CheckCustomPair = boxes & Custom;
        inputs.CustomPair = customPair.toStdU16String();
        inputs.ExcerptLength = excerpt;
        inputs.ParagraphSkip = skip;
        inputs.SpeakerSeparator = separator.toStdU16String();
        RecordingSink engine;
        morv::RunChecks(inputs, engine);

        // Replay the engine's calls into what a user should see at each notice and at the end.
        QStringList expectedNotices, expectedSnapshots;
        QString report;
        for (const std::u16string& call : engine.Calls) {
            const QString c = ToQ(call);
            if (c == u"clear") {
                report.clear();
            } else if (c.startsWith(u"line:")) {
                report += c.mid(5) + u"\r\n"_s;
            } else if (c.startsWith(u"notify:")) {
                expectedNotices << c.mid(7);
                expectedSnapshots << report;
            }
        }
        QStringList notices, snapshots;
        for (const auto& box : answerer.Seen()) {
            QCOMPARE(box.title, morv::ApplicationTitle());
            QCOMPARE(box.icon, QMessageBox::NoIcon);
            notices << box.text;
            snapshots << box.snapshot;
        }
        QCOMPARE(notices, expectedNotices);
        QCOMPARE(snapshots, expectedSnapshots);
        QCOMPARE(w->reportPane->PaneText(), report);
        QCOMPARE(w->statusLine->text(), ToQ(engine.Status));
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

private slots:
    // Clicking Start takes the focus from a spin field, which brings its number into range
    // before the run reads it.
    void StartClampsTheFieldBeingTyped() {
        ShownWindow w;
        w->sourcePane->setPlainText(u"«0123456789abcdef"_s);
        w->guillemetsBox->setChecked(true);
        w->excerptLengthField->setFocus();
        w->excerptLengthField->SetText(u"2000"_s);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w);
        QCOMPARE(w->excerptLengthField->text(), u"1000"_s);
        const std::u16string text = w->sourcePane->PaneText().toStdU16String();
        morv::CheckInputs inputs;
        inputs.SourceText = text;
        inputs.CheckGuillemets = true;
        inputs.ExcerptLength = 1000;
        RecordingSink engine;
        morv::RunChecks(inputs, engine);
        QString report;
        for (const std::u16string& line : engine.Report) {
            report += ToQ(line) + u"\r\n"_s;
        }
        QCOMPARE(w->reportPane->PaneText(), report);
    }

    // A text of nothing but opening marks: the pane takes the first findings and leaves the
    // rest out, the status line still counts them all, and a note says how many are missing.
    void FindingsPastTheLimitAreCountedNotShown() {
        ShownWindow w;
        w->sourcePane->setPlainText(QString(int(morv::ReportPaneSink::kMaxFindings) + 3, u'«'));
        for (QCheckBox* box :
             {w->speakerCheckBox, w->curlyQuotesBox, w->parenthesesBox, w->customPairBox}) {
            box->setChecked(false);
        }
        w->guillemetsBox->setChecked(true);
        BoxAnswerer answerer;
        morv::testing::ClickStart(*w.form);

        const std::u16string text = w->sourcePane->PaneText().toStdU16String();
        morv::CheckInputs inputs;
        inputs.SourceText = text;
        inputs.CheckGuillemets = true;
        inputs.ExcerptLength = w->excerptLengthField->Value();
        RecordingSink engine;
        morv::RunChecks(inputs, engine);
        QCOMPARE(w->reportPane->document()->blockCount(), int(engine.Report.size()) - 3 + 1);
        QCOMPARE(w->statusLine->text(), ToQ(engine.Status));
        auto* note = w->statusBar->findChild<QLabel*>(u"StoppedNote"_s);
        QVERIFY(note);
        QCOMPARE(note->text(), morv::MainWindow::OmittedFindingsNote(100000, 3));
    }
};

MORV_UI_TEST(WindowRunTest);
#include "window_run_test.moc"
