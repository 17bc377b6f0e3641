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

}  // namespace
}  // namespace morv
