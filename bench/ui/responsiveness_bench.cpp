// How the window copes with texts a user can paste that are hard on it, each as a ratio
// measured in one run:
//   BM_ClickOneLine       a click on НАЧАЛИ over 10 MB without a line break, against the same
//                         text with its paragraphs (target: at most 1.5 times);
//   BM_GuillemetsOneLine  a click over a 1 MB line of « only, against as many « in lines of
//                         50 (target: at most 1.5 times);
//   BM_PageDownAfterRun   Page Down in the one-line text with a run's marks highlighted,
//                         against Page Down with none (target: at most 1.5 times);
//   BM_EscapeDuringRun    from Escape to a window back at rest, during a run over 200 MB
//                         (target: at most 100 ms), pressed at several points of the run;
//   BM_IdleCaretOneLine   the share of a core a window at rest takes with the caret blinking
//                         in 10 MB without a line break, against the same text with its
//                         paragraphs (target: under 5 %);
//   BM_SetOneParagraph    setting 10 MB without a line break into the source pane as opening
//                         a file does, with its first paint, against the same text with its
//                         paragraphs (target: at most 2 times); also what setPlainText took;
//   BM_PasteOneParagraph  pasting the same (Ctrl+V into the empty pane), against pasting the
//                         text with its paragraphs (target: at most 2 times);
//   BM_IdleCaretInPieces  BM_IdleCaretOneLine with the text set as opening a file does, in
//                         pieces;
//   BM_PieceSize          for each size of the pieces: setting the one-line text, a key typed
//                         in its middle, the window at rest with the caret there.
// A paragraph without blanks takes the pane quadratic time to lay out, whoever highlights it:
// the one-line texts are words and blanks, except the « line the ratio is about.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
//   cmake --build build-bench --target morv_responsiveness_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bench/ui/morv_responsiveness_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <sys/resource.h>

#include "bench/transcript.h"
#include "ui/findings/finding_navigator.h"
#include "ui/findings/finding_table.h"
#include "ui/findings/mark_highlighter.h"
#include "ui/widgets/memo_pane.h"
#include "ui/widgets/paragraph_pieces.h"
#include "ui/widgets/spin_field.h"
#include "ui/window/window.h"

namespace {

using Clock = std::chrono::steady_clock;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A shown window of the usual size holding `text`, the pair boxes ticked; `asOpened`, set as
// opening a file sets it (a long paragraph in pieces), else by setPlainText (in one block).
std::unique_ptr<morv::MainWindow> WindowWith(const std::u16string& text, bool asOpened = false) {
    auto w = std::make_unique<morv::MainWindow>();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) {
        qFatal("the window never appeared");
    }
    w->resize(760, 520);  // after the stored rectangle of any Morv.ini is applied
    if (asOpened) {
        w->sourcePane->SetPaneText(QString::fromStdU16String(text));
    } else {
        w->sourcePane->setPlainText(QString::fromStdU16String(text));
    }
    for (QCheckBox* box :
         {w->guillemetsBox, w->curlyQuotesBox, w->parenthesesBox, w->customPairBox}) {
        box->setChecked(true);
    }
    w->speakerCheckBox->setChecked(false);
    w->excerptLengthField->SetValue(10);
    QApplication::processEvents();
    return w;
}

std::u16string WithoutLineBreaks(std::u16string text) {
    for (std::size_t at = text.find(u"\r\n"); at != std::u16string::npos;
         at = text.find(u"\r\n", at + 2)) {
        text.replace(at, 2, u"  ");
    }
    return text;
}

// Closes each notice as soon as it is up.
struct NoticeAnswerer {
    QTimer timer;
    NoticeAnswerer() {
        QObject::connect(&timer, &QTimer::timeout, [] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                box->accept();
            }
        });
        timer.start(0);
    }
};

// A run goes on after the click; the window takes its batches as they come.
void WaitForRunEnd(morv::MainWindow& w) {
    while (w.CurrentRun() != nullptr) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

double ClickMs(morv::MainWindow& w) {
    const auto start = Clock::now();
    w.startButton->click();
    WaitForRunEnd(w);
    QApplication::processEvents();  // the repaint that follows
    return MillisecondsSince(start);
}

// One iteration clicks in both windows; the counters give both times and their ratio.
void CompareClicks(benchmark::State& state, morv::MainWindow& hard, morv::MainWindow& easy) {
    NoticeAnswerer answerer;
    double hardMs = 0, easyMs = 0;
    for (auto _ : state) {
        const double h = ClickMs(hard);
        const double e = ClickMs(easy);
        hardMs += h;
        easyMs += e;
        state.SetIterationTime(h / 1000);
    }
    const double n = double(state.iterations());
    state.counters["hard_ms"] = hardMs / n;
    state.counters["easy_ms"] = easyMs / n;
    state.counters["ratio"] = hardMs / easyMs;
    state.counters["report_lines"] = hard.reportPane->blockCount() - 1;
}

constexpr std::size_t kTenMegabytes = 5 * 1024 * 1024;  // UTF-16 units

void BM_ClickOneLine(benchmark::State& state) {
    const std::u16string paragraphs = morv::bench::GenerateTranscript(kTenMegabytes);
    auto oneLine = WindowWith(WithoutLineBreaks(paragraphs));
    auto withParagraphs = WindowWith(paragraphs);
    CompareClicks(state, *oneLine, *withParagraphs);
}

void BM_GuillemetsOneLine(benchmark::State& state) {
    constexpr std::size_t kMarks = 512 * 1024;  // 1 MB
    std::u16string lines;
    for (std::size_t i = 0; i < kMarks; ++i) {
        if (i != 0 && i % 50 == 0)
            lines += u"\r\n";
        lines += u'«';
    }
    auto oneLine = WindowWith(std::u16string(kMarks, u'«'));
    auto inLines = WindowWith(lines);
    CompareClicks(state, *oneLine, *inLines);
}

double PageDownMs(morv::MainWindow& w) {
    w.sourcePane->moveCursor(QTextCursor::Start);
    w.sourcePane->setFocus();
    QApplication::processEvents();
    const auto start = Clock::now();
    QTest::keyClick(w.sourcePane, Qt::Key_PageDown);
    QApplication::processEvents();
    return MillisecondsSince(start);
}

void BM_PageDownAfterRun(benchmark::State& state) {
    auto w = WindowWith(WithoutLineBreaks(morv::bench::GenerateTranscript(kTenMegabytes)));
    NoticeAnswerer answerer;
    double afterRunMs = 0, noRunMs = 0;
    int marks = 0;
    for (auto _ : state) {
        // No run: nothing highlighted.
        w->FindingValues()->Clear();
        const double bare = PageDownMs(*w);
        w->startButton->click();
        WaitForRunEnd(*w);
        marks = w->Findings()->Highlighter().MarkCount();
        const double highlighted = PageDownMs(*w);
        noRunMs += bare;
        afterRunMs += highlighted;
        state.SetIterationTime(highlighted / 1000);
    }
    const double n = double(state.iterations());
    state.counters["after_run_ms"] = afterRunMs / n;
    state.counters["no_run_ms"] = noRunMs / n;
    state.counters["ratio"] = afterRunMs / noRunMs;
    state.counters["marks"] = marks;
}

double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The per cent of a core the window takes while it sits for `ms` with the caret in the middle
// of the source pane's text.
double IdlePercent(morv::MainWindow& w, int ms) {
    w.activateWindow();
    w.sourcePane->setFocus();
    QTextCursor caret = w.sourcePane->textCursor();
    caret.setPosition(w.sourcePane->document()->characterCount() / 2);
    w.sourcePane->setTextCursor(caret);
    w.sourcePane->ensureCursorVisible();
    QApplication::processEvents();
    QEventLoop settle;  // the repaint after the scroll
    QTimer::singleShot(200, &settle, &QEventLoop::quit);
    settle.exec();
    const double cpu = CpuSeconds();
    const auto start = Clock::now();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return (CpuSeconds() - cpu) * 100 / (MillisecondsSince(start) / 1000);
}

void BM_IdleCaretOneLine(benchmark::State& state) {
    const std::u16string text = morv::bench::GenerateTranscript(kTenMegabytes);
    auto oneLine = WindowWith(WithoutLineBreaks(text));
    auto paragraphs = WindowWith(text);
    double oneLinePercent = 0, paragraphsPercent = 0;
    for (auto _ : state) {
        const double hard = IdlePercent(*oneLine, 3000);
        const double easy = IdlePercent(*paragraphs, 3000);
        oneLinePercent += hard;
        paragraphsPercent += easy;
        state.SetIterationTime(hard / 100);  // seconds of CPU per second at rest
    }
    const double n = double(state.iterations());
    state.counters["one_line_percent"] = oneLinePercent / n;
    state.counters["paragraphs_percent"] = paragraphsPercent / n;
}

void BM_IdleCaretInPieces(benchmark::State& state) {
    const std::u16string text = morv::bench::GenerateTranscript(kTenMegabytes);
    auto oneLine = WindowWith(WithoutLineBreaks(text), true);
    auto paragraphs = WindowWith(text, true);
    double oneLinePercent = 0, paragraphsPercent = 0;
    for (auto _ : state) {
        const double hard = IdlePercent(*oneLine, 3000);
        const double easy = IdlePercent(*paragraphs, 3000);
        oneLinePercent += hard;
        paragraphsPercent += easy;
        state.SetIterationTime(hard / 100);
    }
    const double n = double(state.iterations());
    state.counters["one_line_percent"] = oneLinePercent / n;
    state.counters["paragraphs_percent"] = paragraphsPercent / n;
    state.counters["blocks"] = oneLine->sourcePane->blockCount();
}

void BM_SetOneParagraph(benchmark::State& state) {
    const std::u16string text = morv::bench::GenerateTranscript(kTenMegabytes);
    const QString oneLine = QString::fromStdU16String(WithoutLineBreaks(text));
    const QString paragraphs = QString::fromStdU16String(text);
    auto w = WindowWith(u"");
    auto setMs = [&](const QString& into, bool plain) {
        w->sourcePane->clear();
        QApplication::processEvents();
        const auto start = Clock::now();
        if (plain) {
            w->sourcePane->setPlainText(into);
        } else {
            w->sourcePane
                ->FillPane(into, morv::AnsweringBreath([](qsizetype, qsizetype) { return true; }))
                .RunToEnd();
        }
        QApplication::processEvents();  // the first paint
        return MillisecondsSince(start);
    };
    double oneLineMs = 0, paragraphsMs = 0, plainOneLineMs = 0, plainParagraphsMs = 0;
    for (auto _ : state) {
        const double hard = setMs(oneLine, false);
        const double easy = setMs(paragraphs, false);
        oneLineMs += hard;
        paragraphsMs += easy;
        if (state.range(0) != 0) {
            plainOneLineMs += setMs(oneLine, true);
            plainParagraphsMs += setMs(paragraphs, true);
        }
        state.SetIterationTime(hard / 1000);
    }
    const double n = double(state.iterations());
    state.counters["one_line_ms"] = oneLineMs / n;
    state.counters["paragraphs_ms"] = paragraphsMs / n;
    state.counters["ratio"] = oneLineMs / paragraphsMs;
    if (state.range(0) != 0) {
        state.counters["set_plain_text_one_line_ms"] = plainOneLineMs / n;
        state.counters["set_plain_text_paragraphs_ms"] = plainParagraphsMs / n;
    }
}

// What the size of the pieces a long paragraph is held in costs: setting the one-line text,
// a key typed in the middle of it (Qt lays the piece out again), the caret blinking there.
void BM_PieceSize(benchmark::State& state) {
    const QString oneLine = QString::fromStdU16String(
        WithoutLineBreaks(morv::bench::GenerateTranscript(kTenMegabytes)));
    const morv::PieceSizes before = morv::PieceSizesInUse();
    morv::PieceSizesInUse().Piece = int(state.range(0));
    auto w = WindowWith(u"");
    double setMs = 0, keyMs = 0, idlePercent = 0;
    constexpr int kKeys = 20;
    for (auto _ : state) {
        w->sourcePane->clear();
        QApplication::processEvents();
        const auto start = Clock::now();
        w->sourcePane->SetPaneText(oneLine);
        QApplication::processEvents();
        const double set = MillisecondsSince(start);
        setMs += set;
        idlePercent += IdlePercent(*w, 2000);  // also puts the caret in the middle
        const auto typing = Clock::now();
        for (int i = 0; i < kKeys; ++i) {
            QTest::keyClick(w->sourcePane, Qt::Key_X);
            QApplication::processEvents();
        }
        keyMs += MillisecondsSince(typing) / kKeys;
        state.SetIterationTime(set / 1000);
    }
    morv::PieceSizesInUse() = before;
    const double n = double(state.iterations());
    state.counters["set_ms"] = setMs / n;
    state.counters["key_ms"] = keyMs / n;
    state.counters["idle_percent"] = idlePercent / n;
}

void BM_PasteOneParagraph(benchmark::State& state) {
    const std::u16string text = morv::bench::GenerateTranscript(kTenMegabytes);
    const QString oneLine = QString::fromStdU16String(WithoutLineBreaks(text));
    const QString paragraphs = QString::fromStdU16String(text);
    auto w = WindowWith(u"");
    auto pasteMs = [&](const QString& pasted) {
        w->sourcePane->clear();
        QApplication::clipboard()->setText(pasted);
        w->sourcePane->setFocus();
        QApplication::processEvents();
        const auto start = Clock::now();
        QTest::keyClick(w->sourcePane, Qt::Key_V, Qt::ControlModifier);
        QApplication::processEvents();  // the paint that follows
        return MillisecondsSince(start);
    };
    double oneLineMs = 0, paragraphsMs = 0;
    for (auto _ : state) {
        const double hard = pasteMs(oneLine);
        const double easy = pasteMs(paragraphs);
        oneLineMs += hard;
        paragraphsMs += easy;
        state.SetIterationTime(hard / 1000);
    }
    const double n = double(state.iterations());
    state.counters["one_line_ms"] = oneLineMs / n;
    state.counters["paragraphs_ms"] = paragraphsMs / n;
    state.counters["ratio"] = oneLineMs / paragraphsMs;
}

// A helper thread presses Escape at a given share of a whole run's time; the time counted runs
// from that key to the run's end, after which the window is idle.
void BM_EscapeDuringRun(benchmark::State& state) {
    constexpr std::size_t kTwoHundredMegabytes = 100 * 1024 * 1024;
    auto w = WindowWith(morv::bench::GenerateTranscript(kTwoHundredMegabytes));
    w->speakerCheckBox->setChecked(true);
    NoticeAnswerer answerer;
    const double wholeRunMs = ClickMs(*w);

    double worstMs = 0, sumMs = 0;
    int stopped = 0;
    const double shares[] = {0.1, 0.3, 0.5, 0.7, 0.9};
    std::size_t round = 0;
    for (auto _ : state) {
        const double share = shares[round++ % std::size(shares)];
        std::atomic<Clock::time_point::rep> pressedAt{0};
        const auto clickAt = Clock::now();
        std::thread presser([&] {
            std::this_thread::sleep_until(
                clickAt + std::chrono::microseconds(std::int64_t(wholeRunMs * share * 1000)));
            pressedAt = Clock::now().time_since_epoch().count();
            QCoreApplication::postEvent(
                w->sourcePane, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        });
        w->startButton->click();
        WaitForRunEnd(*w);
        const auto returned = Clock::now();
        presser.join();
        QApplication::processEvents();  // the Escape itself, had the run ended before it
        const Clock::time_point pressed{Clock::duration(pressedAt.load())};
        const double latency =
            std::chrono::duration<double, std::milli>(returned - pressed).count();
        if (latency > 0) {
            ++stopped;
            worstMs = std::max(worstMs, latency);
            sumMs += latency;
        }
        state.SetIterationTime(std::max(latency, 0.0) / 1000);
    }
    state.counters["whole_run_ms"] = wholeRunMs;
    state.counters["worst_ms"] = worstMs;
    state.counters["mean_ms"] = stopped ? sumMs / stopped : 0;
    state.counters["stopped_runs"] = stopped;
}

}  // namespace

BENCHMARK(BM_ClickOneLine)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();
BENCHMARK(BM_GuillemetsOneLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PageDownAfterRun)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EscapeDuringRun)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_IdleCaretOneLine)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
// Argument 1: setPlainText too, side by side, as the pane was filled before.
BENCHMARK(BM_SetOneParagraph)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK(BM_PieceSize)
    ->Arg(1024)
    ->Arg(2048)
    ->Arg(4096)
    ->Arg(8192)
    ->Arg(16384)
    ->Arg(65536)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_PasteOneParagraph)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_IdleCaretInPieces)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
