// Opening a transcript file of about 10 MB (plain text in UTF-8 and in Windows-1251, a Word
// document and an OpenDocument text holding the same generated transcript), beside the cost
// of setting the same text into the source pane and painting it, which opening a file always
// adds. Reading should cost well under the pane's share. BM_OpenOneParagraph opens the text
// without line breaks into the pane, against the same with its paragraphs.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
//   cmake --build build-bench --target morv_open_bench
//   QT_QPA_PLATFORM=offscreen build-bench/bench/ui/morv_open_bench
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>

#include "bench/transcript.h"
#include "bench/word_document.h"
#include "documents/odt_writer.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"
#include "ui/widgets/memo_pane.h"

namespace {

constexpr std::size_t kUnits = 5'500'000;  // about 10 MB as UTF-8, most of it Cyrillic

const QString& Text() {
    static const QString text = QString::fromStdU16String(morv::bench::GenerateTranscript(kUnits));
    return text;
}

// A Word document as Word writes one, a run every 8 words.
QByteArray DocxOf(const QString& text) {
    const QByteArray xml = morv::bench::WordDocumentXml(text, 8);
    const QByteArray types =
        "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
        "content-types\"><Override PartName=\"/word/document.xml\" ContentType=\"application/"
        "vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>";
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/"
        "2006/relationships\"><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/"
        "officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>"
        "</Relationships>";
    return morv::MakeZip(
               {{"[Content_Types].xml", types}, {"_rels/.rels", rels}, {"word/document.xml", xml}})
        .Value();
}

QString FileOf(const char* name, const QByteArray& bytes) {
    static QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromUtf8(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void Open(benchmark::State& state, const QString& path) {
    morv::TranscriptReading reading;
    for (auto _ : state)
        reading = morv::ReadTranscript(path);
    if (!reading.Succeeded() || reading.Value().text != Text())
        state.SkipWithError("the file did not read back the generated text");
    state.counters["file_MB"] = double(QFile(path).size()) / (1 << 20);
}

void BM_OpenTxtUtf8(benchmark::State& state) {
    static const QString path = FileOf("utf8.txt", Text().toUtf8());
    Open(state, path);
}

void BM_OpenTxtWindows1251(benchmark::State& state) {
    static const QString path = [] {
        QString copy = FileOf("1251.txt", {});
        if (!morv::SaveTranscriptText(copy, Text(),
                                      {morv::TextEncoding::Windows1251, morv::LineEnding::CrLf})
                 .Succeeded())
            qFatal("cannot write the Windows-1251 file");
        return copy;
    }();
    Open(state, path);
}

void BM_OpenDocx(benchmark::State& state) {
    static const QString path = FileOf("t.docx", DocxOf(Text()));
    Open(state, path);
}

void BM_OpenOdt(benchmark::State& state) {
    static const QString path = FileOf("t.odt", morv::OdtPackage(Text()).Value());
    Open(state, path);
}

// What the window adds after any of the readings: the text into the source pane (its size in
// the window), with the first paint.
void BM_SetIntoSourcePane(benchmark::State& state) {
    QWidget window;
    window.resize(760, 520);
    auto* pane = new morv::MemoPane(&window);
    pane->setGeometry(8, 40, 372, 440);
    window.show();
    QApplication::processEvents();
    for (auto _ : state) {
        pane->setPlainText(Text());
        QApplication::processEvents();
        state.PauseTiming();
        pane->clear();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// Opening as the window does, reading and setting into the source pane with its first paint:
// the text with every line break replaced by two blanks, against the text with its paragraphs
// (target: at most 2 times).
void BM_OpenOneParagraph(benchmark::State& state) {
    static const QString paragraphs = FileOf("paragraphs.txt", Text().toUtf8());
    static const QString oneLine = [] {
        QString text = Text();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("  "));
        return FileOf("one-line.txt", text.toUtf8());
    }();
    QWidget window;
    window.resize(760, 520);
    auto* pane = new morv::MemoPane(&window);
    pane->setGeometry(8, 40, 372, 440);
    window.show();
    auto openMs = [&](const QString& path) {
        pane->clear();
        QApplication::processEvents();
        const auto start = std::chrono::steady_clock::now();
        const morv::TranscriptReading reading = morv::ReadTranscript(path);
        if (!reading.Succeeded())
            qFatal("cannot read %s", qPrintable(path));
        pane->FillPane(
                reading.Value().text, morv::AnsweringBreath([](qsizetype, qsizetype) {
                    QApplication::processEvents();  // as often as the window's own turns come
                    return true;
                }))
            .RunToEnd();
        QApplication::processEvents();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count();
    };
    double oneLineMs = 0, paragraphsMs = 0;
    for (auto _ : state) {
        const double hard = openMs(oneLine);
        const double easy = openMs(paragraphs);
        oneLineMs += hard;
        paragraphsMs += easy;
        state.SetIterationTime(hard / 1000);
    }
    const double n = double(state.iterations());
    state.counters["one_line_ms"] = oneLineMs / n;
    state.counters["paragraphs_ms"] = paragraphsMs / n;
    state.counters["ratio"] = oneLineMs / paragraphsMs;
}

}  // namespace

BENCHMARK(BM_OpenOneParagraph)->Unit(benchmark::kMillisecond)->Iterations(5)->UseManualTime();
BENCHMARK(BM_OpenTxtUtf8)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenTxtWindows1251)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenDocx)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_OpenOdt)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_SetIntoSourcePane)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
