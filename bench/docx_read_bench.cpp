// Reading the body of a 10 MB transcript saved as Word saves it (a run with its own properties
// every four words: some 60 MB of XML), beside the floor: one libxml2 SAX pass over the same
// XML that also turns every piece of character data into UTF-16. The reading should cost at
// most 1.5 times the floor. The stream reader alone, which reads what the fast way leaves to it,
// shows what the fast way saves.
//
//   cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMORV_BUILD_BENCH=ON
//   cmake --build build-bench --target morv_documents_bench
//   build-bench/bench/morv_documents_bench
#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <QStringDecoder>

#include "bench/transcript.h"
#include "bench/word_document.h"
#include "documents/body_text.h"
#include "documents/docx_body.h"

namespace {

constexpr std::size_t kUnits = 5'500'000;  // about 10 MB as UTF-8, most of it Cyrillic

const QString& Text() {
    static const QString text = QString::fromStdU16String(morv::bench::GenerateTranscript(kUnits));
    return text;
}

const QByteArray& Xml() {
    static const QByteArray xml = morv::bench::WordDocumentXml(Text(), 4);
    return xml;
}

struct Floor {
    QStringDecoder decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom};
    QString text;
    qsizetype size = 0;
};

void FloorCharacters(void* context, const xmlChar* chars, int length) {
    auto& floor = *static_cast<Floor*>(context);
    if (floor.text.size() < floor.size + length)
        floor.text.resize(std::max(floor.size + length, 2 * floor.text.size()));
    QChar* end =
        floor.decoder.appendToBuffer(floor.text.data() + floor.size,
                                     QByteArrayView(reinterpret_cast<const char*>(chars), length));
    floor.size = end - floor.text.constData();
}

void BM_DocxSaxFloor(benchmark::State& state) {
    xmlSAXHandler sax = {};
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*, int,
                            const xmlChar**, int, int, const xmlChar**) {};
    sax.endElementNs = [](void*, const xmlChar*, const xmlChar*, const xmlChar*) {};
    sax.characters = FloorCharacters;
    for (auto _ : state) {
        Floor floor;
        xmlSAXUserParseMemory(&sax, &floor, Xml().constData(), int(Xml().size()));
        benchmark::DoNotOptimize(floor.size);
    }
    state.SetBytesProcessed(state.iterations() * Xml().size());
    state.counters["xml_MB"] = double(Xml().size()) / (1 << 20);
}

template <class Reader>
void Read(benchmark::State& state, Reader read) {
    morv::BodyText body;
    for (auto _ : state)
        body = read(Xml());
    if (!body.Succeeded() || body.Value() != Text())
        state.SkipWithError("the document did not read back the generated text");
    state.SetBytesProcessed(state.iterations() * Xml().size());
}

void BM_ReadDocxBody(benchmark::State& state) {
    Read(state, [](const QByteArray& xml) { return morv::ReadDocxBody(xml); });
}

void BM_ReadDocxBodyWithStreamReader(benchmark::State& state) {
    Read(state, [](const QByteArray& xml) { return morv::ReadDocxBodyWithStreamReader(xml); });
}

}  // namespace

BENCHMARK(BM_DocxSaxFloor)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDocxBody)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReadDocxBodyWithStreamReader)->Unit(benchmark::kMillisecond)->Iterations(3);
