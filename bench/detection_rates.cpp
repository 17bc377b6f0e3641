// How often a plain-text file in a Cyrillic code page is read in the right one: the real prose
// of tests/data/encodings/evaluation in each page, as it is and in capitals, cut into pieces of
// 20, 100 and 1000 characters and whole (pieces of ASCII alone left out). Prints a Markdown
// table; each cell: the share of pieces whose text this program shows right / whose page it
// names / whose page the encoding detector uchardet names.
//
// Usage: morv_detection_rates <the tests/data folder>
#include <uchardet/uchardet.h>

#include <QByteArray>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "documents/plain_text.h"
#include "russian_samples.h"

namespace {

using morv::CodePage;
using morv::TextEncoding;

bool DetectorNames(const std::string& bytes, CodePage page) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    uchardet_handle_data(detector.get(), bytes.data(), bytes.size());
    uchardet_data_end(detector.get());
    return morv::CodePageNamed(uchardet_get_charset(detector.get())) == page;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <the tests/data folder>\n", argv[0]);
        return 2;
    }
    const auto texts = morv::test::EvaluationTexts(argv[1]);
    const std::size_t lengths[] = {20, 100, 1000, 0};
    std::printf("| encoding | text | 20 chars | 100 chars | 1000 chars | whole (4 texts) |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (const morv::test::PageSample& sample : morv::test::kSamplePages) {
        for (const bool capitals : {false, true}) {
            std::printf("| %s | %s |", sample.name, capitals ? "capitals" : "as written");
            for (const std::size_t length : lengths) {
                std::size_t total = 0, pageRight = 0, textRight = 0, detectorRight = 0;
                for (const std::u16string& text : texts) {
                    for (const std::u16string& piece : morv::test::Pieces(
                             capitals ? morv::test::InCapitals(text) : text, length)) {
                        const std::string bytes = morv::test::InCodePage(sample.page, piece);
                        if (morv::IsValidUtf8(bytes))
                            continue;  // ASCII: the same in every page
                        const QByteArray file(bytes.data(), static_cast<qsizetype>(bytes.size()));
                        const morv::DecodedText read = morv::DecodePlainText(file);
                        ++total;
                        pageRight += read.layout.encoding == EncodingOf(sample.page);
                        textRight +=
                            read.text == morv::DecodePlainText(file, EncodingOf(sample.page)).text;
                        detectorRight += DetectorNames(bytes, sample.page);
                    }
                }
                std::printf(" %.1f / %.1f / %.1f |", 100.0 * textRight / total,
                            100.0 * pageRight / total, 100.0 * detectorRight / total);
                std::fflush(stdout);
            }
            std::printf("\n");
        }
    }
    return 0;
}
