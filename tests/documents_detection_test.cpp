// Text in each Cyrillic code page is read in the right one: real prose the letter statistics
// were not made from (tests/data/encodings/evaluation), as written and in capitals, short and
// long. Where two pages read some bytes alike (small letters in Windows-1251 and Mac Cyrillic,
// capitals in DOS and Mac Cyrillic) either reading shows the right text.
#include <gtest/gtest.h>

#include "documents/plain_text.h"
#include "russian_samples.h"
#include "settings_test_files.h"

namespace morv {
namespace {

TEST(CodePageDetection, RealProseInEveryPageShowsItsText) {
    const std::vector<std::u16string> texts = test::EvaluationTexts(test::TestDataDirectory());
    const struct {
        std::size_t length;
        double least;  // share of pieces shown right
    } lengths[] = {{20, 0.95}, {100, 0.99}, {1000, 1.0}, {0, 1.0}};
    for (const test::PageSample& sample : test::kSamplePages) {
        for (const bool capitals : {false, true}) {
            for (const auto& l : lengths) {
                std::size_t total = 0, right = 0;
                for (const std::u16string& text : texts) {
                    for (const std::u16string& piece :
                         test::Pieces(capitals ? test::InCapitals(text) : text, l.length)) {
                        const std::string bytes = test::InCodePage(sample.page, piece);
                        if (IsValidUtf8(bytes))
                            continue;  // ASCII: the same in every page
                        const QByteArray file(bytes.data(), static_cast<qsizetype>(bytes.size()));
                        const DecodedText read = DecodePlainText(file);
                        ++total;
                        right += read.text == DecodePlainText(file, EncodingOf(sample.page)).text;
                        if (l.length == 0) {
                            EXPECT_EQ(read.layout.encoding, EncodingOf(sample.page))
                                << sample.name << (capitals ? ", capitals" : "");
                        }
                    }
                }
                ASSERT_GT(total, 0u);
                EXPECT_GE(static_cast<double>(right) / static_cast<double>(total), l.least)
                    << sample.name << (capitals ? ", capitals, " : ", ") << l.length
                    << " characters: " << right << " of " << total;
            }
        }
    }
}

// The letters decide wherever they stand: a story after a long header or log in ASCII is read
// in its page as a story at the start is.
TEST(CodePageDetection, LettersFarIntoTheFileDecide) {
    const std::u16string story = test::EvaluationTexts(test::TestDataDirectory())[0].substr(0, 600);
    std::string line = "2024-03-01 10:00:00 recorder: channel 2, level -12 dB, no clipping\n";
    const auto ascii = [&](std::size_t bytes) {
        std::string lines;
        while (lines.size() < bytes)
            lines += line;
        return lines;
    };
    const struct {
        const char* what;
        std::string before;
        std::string after;
    } cases[] = {
        {"at the start", "", ascii(1 << 17)},
        {"after 64 KB of ASCII", ascii(1 << 16), ""},
        {"after a megabyte of ASCII", ascii(1 << 20), ""},
        {"between long stretches of ASCII", ascii(100000), ascii(100000)},
    };
    for (const test::PageSample& sample : test::kSamplePages) {
        for (const auto& c : cases) {
            const std::string bytes = c.before + test::InCodePage(sample.page, story) + c.after;
            const DecodedText read =
                DecodePlainText(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
            EXPECT_EQ(read.layout.encoding, EncodingOf(sample.page))
                << sample.name << ", " << c.what;
        }
    }
}

}  // namespace
}  // namespace morv
