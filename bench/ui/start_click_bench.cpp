// The whole click on НАЧАЛИ over a generated 10 MB transcript with every box ticked (over
// 50 000 report lines, every notice answered at once), beside the cost of setting the same
// final report text into an empty QPlainTextEdit of the same size: the display cost that no
// design avoids. The click should cost at most 1.5 times that.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
//   cmake --build build-bench --target morv_ui_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bench/ui/morv_ui_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <string>

#include "bench/transcript.h"
#include "checks/check_run.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_table.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/window.h"

namespace {

constexpr std::size_t kUnits = 5 * 1024 * 1024;  // 10 MB of UTF-16

morv::MainWindow& Window() {
    static morv::MainWindow* window = [] {
        auto* w = new morv::MainWindow;
        w->show();
        if (!QTest::qWaitForWindowExposed(w)) {
            qFatal("the window never appeared");
        }
        w->resize(760, 520);  // after the stored rectangle of any Morv.ini is applied
        const std::u16string text = morv::bench::DenseTranscript(kUnits);
        w->sourcePane->setPlainText(QString::fromStdU16String(text));
        for (QCheckBox* box : {w->guillemetsBox, w->curlyQuotesBox, w->parenthesesBox,
                               w->customPairBox, w->speakerCheckBox}) {
            box->setChecked(true);
        }
        w->excerptLengthField->SetValue(10);
        return w;
    }();
    return *window;
}

// Closes each notice as soon as it is up.
void AnswerNotices(QTimer& timer) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            box->accept();
        }
    });
    timer.start();
}

void BM_StartClick(benchmark::State& state) {
    morv::MainWindow& w = Window();
    QTimer answerer;
    AnswerNotices(answerer);
    for (auto _ : state) {
        w.startButton->click();
        while (w.CurrentRun() != nullptr) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QApplication::processEvents();  // the first paint of the report
    }
    state.counters["report_lines"] = w.reportPane->blockCount() - 1;
}

void BM_DisplayReportOnly(benchmark::State& state) {
    const QString report = Window().reportPane->toPlainText();
    for (auto _ : state) {
        state.PauseTiming();
        auto* pane = new morv::MemoPane(Window().reportPane->parentWidget());
        pane->setGeometry(Window().reportPane->geometry());
        pane->show();
        QApplication::processEvents();
        state.ResumeTiming();
        pane->setPlainText(report);
        QApplication::processEvents();
        state.PauseTiming();
        delete pane;
        state.ResumeTiming();
    }
}

// What the highlight of the reported marks adds to a click: mapping every reported position
// into the source pane and handing the marks in view to it, with the repaint that follows.
void BM_HighlightReportedMarks(benchmark::State& state) {
    morv::MainWindow& w = Window();
    const QString source = w.sourcePane->PaneText();
    const std::u16string text = source.toStdU16String();

    class Positions : public morv::CheckSink {
    public:
        std::vector<morv::Finding> marks;
        void ClearReport() override {}
        void AppendReportLine(std::u16string_view) override {}
        std::u16string StatusText() const override { return {}; }
        void SetStatusText(std::u16string_view) override {}
        void Notify(std::u16string_view) override {}
        void AppendFinding(const morv::Finding& finding, std::u16string_view) override {
            marks.push_back(finding);
        }
    } positions;
    morv::CheckInputs inputs;
    inputs.SourceText = text;
    inputs.CheckSpeakers = inputs.CheckGuillemets = inputs.CheckCurlyQuotes =
        inputs.CheckParentheses = inputs.CheckCustomPair = true;
    inputs.ExcerptLength = 10;
    morv::RunChecks(inputs, positions);

    for (auto _ : state) {
        w.FindingValues()->BeginRun(source);
        for (const morv::Finding& finding : positions.marks)
            w.FindingValues()->Add(finding);
        w.FindingValues()->EndRun();
        QApplication::processEvents();
    }
    state.counters["marks"] = double(positions.marks.size());
}

// A key typed into the source pane after a run over the same text: every finding follows the
// edit, the marks in view are highlighted again and the margin's places are worked out anew.
void BM_KeystrokeAfterRun(benchmark::State& state) {
    morv::MainWindow& w = Window();
    QTimer answerer;
    AnswerNotices(answerer);
    w.startButton->click();
    while (w.CurrentRun() != nullptr) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    w.sourcePane->moveCursor(QTextCursor::Start);
    w.sourcePane->setFocus();
    QApplication::processEvents();
    for (auto _ : state) {
        QTest::keyClick(w.sourcePane, Qt::Key_X);
        QApplication::processEvents();
    }
    state.counters["findings"] = double(w.FindingValues()->Size());
}

}  // namespace

BENCHMARK(BM_KeystrokeAfterRun)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_HighlightReportedMarks)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StartClick)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_DisplayReportOnly)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
