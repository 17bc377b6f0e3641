// The encoding decision shared by Morv.ini and transcripts, and the Cyrillic code pages.
#include <gtest/gtest.h>

#include <string>

#include "encoding/byte_encoding.h"
#include "encoding/code_page.h"
#include "encoding/utf8.h"

namespace morv {
namespace {

TEST(DecideEncoding, MarkThenUtf8ThenSingleByte) {
    const struct {
        std::string bytes;
        ByteEncoding encoding;
    } cases[] = {
        {"", ByteEncoding::kUtf8},
        {"plain ASCII", ByteEncoding::kUtf8},
        {"\xD0\x94\xD0\xB0", ByteEncoding::kUtf8},
        {"\xEF\xBB\xBF\xD0\x94", ByteEncoding::kUtf8WithBom},
        {"\xFF\xFE\x14\x04", ByteEncoding::kUtf16LeWithBom},
        {"\xFE\xFF\x04\x14", ByteEncoding::kUtf16BeWithBom},
        {"\xC4\xE0", ByteEncoding::kSingleByte},              // "Да" in Windows-1251
        {"\xEF\xBB\xBF\xC4\xE0", ByteEncoding::kSingleByte},  // a mark does not excuse bad bytes
        {"\xD0", ByteEncoding::kSingleByte},                  // a character cut off at the end
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecideEncoding(c.bytes), c.encoding) << c.bytes;
}

// Fed one byte at a time, the decision is the same as over the whole text.
TEST(DecideEncoding, PieceByPieceAsAtOnce) {
    for (const std::string bytes : {"\xEF\xBB\xBF"
                                    "a\xD0\x94",
                                    "ab\xD0\x94\xC4", "\xFE\xFF"}) {
        EncodingDecision decision;
        std::string pending;
        for (std::size_t i = 0; i <= bytes.size(); ++i) {
            const bool atEnd = i == bytes.size();
            if (!atEnd)
                pending += bytes[i];
            const std::optional<std::size_t> used = decision.Feed(pending, atEnd);
            if (!used)
                break;
            pending.erase(0, *used);
        }
        EXPECT_EQ(decision.Result(), DecideEncoding(bytes)) << bytes;
    }
}

// Checking while decoding accepts exactly what the validator accepts.
TEST(DecodeUtf8IfValid, AgreesWithTheValidator) {
    for (const std::string bytes :
         {"", "ASCII only, longer than eight", "\xD0\x94\xD0\xB0 \xE2\x80\x94 \xF0\x9F\x98\x80",
          "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xED\xA0\x80", "\xF4\x90\x80\x80",
          "\xF5\x80\x80\x80", "\x80", "\xD0", "abc\xE2\x80", "\xF0\x9F\x98", "\xFF"}) {
        std::u16string out(bytes.size(), u'\0');
        const std::optional<std::size_t> units = DecodeUtf8IfValid(bytes, out.data());
        EXPECT_EQ(units.has_value(), IsValidUtf8(bytes)) << bytes;
        if (units) {
            std::u16string expected;
            AppendUtf16FromUtf8(bytes, expected);
            EXPECT_EQ(out.substr(0, *units), expected);
        }
    }
}

// Every byte of every page decodes to a character that encodes back to that byte, and the
// pages put the Russian alphabet where their users expect it.
TEST(CodePage, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const struct {
        CodePage page;
        unsigned char byteOfA;  // where "А" (U+0410) is
    } pages[] = {{CodePage::kWindows1251, 0xC0},
                 {CodePage::kKoi8R, 0xE1},
                 {CodePage::kIbm866, 0x80},
                 {CodePage::kIso8859_5, 0xB0}};
    for (const auto& p : pages) {
        std::u16string text;
        AppendUtf16FromCodePage(p.page, all, text);
        ASSERT_EQ(text.size(), 256u);
        EXPECT_EQ(text[p.byteOfA], u'А') << static_cast<int>(p.page);
        std::string back;
        ASSERT_TRUE(AppendCodePageFromUtf16(p.page, text, back)) << static_cast<int>(p.page);
        EXPECT_EQ(back, all) << static_cast<int>(p.page);
    }
}

TEST(CodePage, NamedAsTheDetectorNamesThem) {
    EXPECT_EQ(CodePageNamed("WINDOWS-1251"), CodePage::kWindows1251);
    EXPECT_EQ(CodePageNamed("koi8-r"), CodePage::kKoi8R);
    EXPECT_EQ(CodePageNamed("IBM866"), CodePage::kIbm866);
    EXPECT_EQ(CodePageNamed("WINDOWS-1252"), std::nullopt);
    EXPECT_EQ(CodePageNamed("MAC-CYRILLIC"), std::nullopt);
    EXPECT_EQ(CodePageNamed(""), std::nullopt);
}

TEST(CodePage, AnUnstorableCharacterLeavesTheOutputAsItWas) {
    std::string out = "kept";
    EXPECT_FALSE(AppendCodePageFromUtf16(CodePage::kKoi8R, u"Да «нет»", out));
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace morv
