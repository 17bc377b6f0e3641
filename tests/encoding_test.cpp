// The encoding decision shared by Morv.ini and transcripts, and the Cyrillic code pages.
#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "encoding/byte_encoding.h"
#include "encoding/code_page.h"
#include "encoding/cyrillic_guess.h"
#include "encoding/utf8.h"
#include "encoding/utf8_lenient.h"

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

// UTF-16 without a byte-order mark is told from UTF-8, code pages and binary files by where
// its zero bytes and Cyrillic high bytes (0x04) stand.
TEST(Utf16OrderWithoutMark, ByTheHighBytesOfItsUnits) {
    const auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes;
        AppendBytesFromUtf16(text, bigEndian, bytes);
        return bytes;
    };
    const std::u16string russian = u"И: «Да», — сказал он.\r\nР: Нет.\r\n";
    const std::u16string dashes = u"Он — и она — и они — и мы — все, все — «ушли».";
    const std::optional<ByteOrder> none;
    const std::optional<ByteOrder> little = ByteOrder::kLittleEndian;
    const std::optional<ByteOrder> big = ByteOrder::kBigEndian;
    const struct {
        const char* what;
        std::string bytes;
        std::optional<ByteOrder> order;
    } cases[] = {
        {"Russian, little-endian", utf16(russian, false), little},
        {"Russian, big-endian", utf16(russian, true), big},
        {"letters only, no space", utf16(u"ПриветМир", false), little},
        {"ASCII only", utf16(u"plain text\n", true), big},
        {"one character", utf16(u"A", false), little},
        {"many dashes", utf16(dashes, false), little},
        {"with its mark", "\xFF\xFE" + utf16(russian, false), none},
        {"a byte short", utf16(russian, false).substr(1), none},
        {"UTF-8", "\xD0\x94\xD0\xB0, \xD1\x82\xD0\xB0\xD0\xBA", none},
        {"Windows-1251", "\xC4\xE0, \xF2\xE0\xEA", none},
        {"empty", "", none},
        {"a unit 0", utf16(u"abc", false) + std::string(2, '\0'), none},
        {"control characters", utf16(u"a\x01b\x02c\x03d\x05", false), none},
        {"a program",
         std::string("\x7F"
                     "ELF\x02\x01\x01\x00\x00\x00\x00\x00",
                     12),
         none},
        {"CJK both ways", utf16(u"\u6F22\u5B57\u4EEE\u540D", false), none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf16OrderWithoutMark(c.bytes), c.order) << c.what;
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

// Each undecodable sequence is one U+FFFD: a lead byte with the continuation bytes it allowed,
// or one byte; the rest decodes as it would in well-formed text.
TEST(DecodeUtf8Leniently, OneReplacementPerMaximalSubpart) {
    const struct {
        std::string bytes;
        std::u16string text;
        std::size_t undecodable;
    } cases[] = {
        {"\xD0\x94\xD0\xB0", u"Да", 0},
        {"\xD0\x94\xD0", u"Д\uFFFD", 1},                       // cut short in its last letter
        {"a\xE2\x80z", u"a\uFFFDz", 1},                        // three-byte start, two given
        {"\xF0\x9F\x98\x80\xF0\x9F\x98", u"😀\uFFFD", 1},       // emoji, then a cut one
        {"\xC0\xAF", u"\uFFFD\uFFFD", 2},                      // overlong: nothing allowed
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},            // a surrogate
        {"\xC4\xE0 \xEF\xBF\xBD", u"\uFFFD\uFFFD \uFFFD", 2},  // U+FFFD spelled out is kept
        {"\x80\xBF", u"\uFFFD\uFFFD", 2},
    };
    for (const auto& c : cases) {
        std::u16string out(c.bytes.size(), u'\0');
        std::vector<std::size_t> replaced;
        out.resize(DecodeUtf8Leniently(c.bytes, out.data(), &replaced));
        EXPECT_EQ(out, c.text) << c.bytes;
        EXPECT_EQ(replaced.size(), c.undecodable) << c.bytes;
        for (const std::size_t at : replaced)
            EXPECT_EQ(out[at], u'\uFFFD') << c.bytes;
    }
}

// On any bytes: well-formed text decodes as the strict decoder decodes it, the output fits the
// room promised, and the count agrees with the decoder's replacements whenever it ran to the
// end.
TEST(DecodeUtf8Leniently, AgreesWithTheStrictDecoderAndTheCount) {
    std::minstd_rand random(7);
    const std::string pieces[] = {"a",    "\xD0\x94", "\xE2\x80\x94", "\xF0\x9F\x98\x80",
                                  "\x80", "\xD0",     "\xE2\x80",     "\xF0\x9F",
                                  "\xC0", "\xED\xA0", "\xFF"};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 12);
        for (int i = 0; i < count; ++i)
            bytes += pieces[random() % std::size(pieces)];
        std::u16string lenient(bytes.size(), u'\0');
        std::vector<std::size_t> replaced;
        const std::size_t units = DecodeUtf8Leniently(bytes, lenient.data(), &replaced);
        ASSERT_LE(units, bytes.size()) << bytes;
        std::u16string strict(bytes.size(), u'\0');
        if (const std::optional<std::size_t> valid = DecodeUtf8IfValid(bytes, strict.data())) {
            EXPECT_EQ(lenient.substr(0, units), strict.substr(0, *valid)) << bytes;
            EXPECT_TRUE(replaced.empty()) << bytes;
        }
        const Utf8Damage damage = CountUtf8Damage(bytes);
        if (IsMostlyUtf8(damage)) {
            EXPECT_EQ(damage.undecodable, replaced.size()) << bytes;
        }
    }
}

// A few bad bytes in UTF-8 text leave it UTF-8; Cyrillic code-page text, even where some of
// its byte pairs happen to be well-formed UTF-8, is not.
TEST(DecodeUtf8Leniently, MostlyUtf8OnlyWithFewBadSequences) {
    const std::string utf8 =
        "\xD0\x98\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8C\xD1\x8E ";  // "Интервью "
    const struct {
        std::string bytes;
        bool mostlyUtf8;
    } cases[] = {
        {utf8 + utf8 + "\xD0", true},          // 16 letters, one cut short
        {utf8 + "\xC4\xE0", true},             // "Да" appended in Windows-1251
        {"\xC4\xE0", false},                   // only Windows-1251
        {"\xD0\xBB\xC4\xE0\xEB\xE8", false},   // "Р»Дали": one pair is UTF-8
        {"\xE0\xA0\xA4 \xAD\xA5\xE2", false},  // DOS "рад нет"
        {"abc", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsMostlyUtf8(CountUtf8Damage(c.bytes)), c.mostlyUtf8) << c.bytes;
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
                 {CodePage::kIso8859_5, 0xB0},
                 {CodePage::kMacCyrillic, 0x80}};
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

TEST(CodePage, NamedAsIconvNamesThem) {
    EXPECT_EQ(CodePageNamed("WINDOWS-1251"), CodePage::kWindows1251);
    EXPECT_EQ(CodePageNamed("koi8-r"), CodePage::kKoi8R);
    EXPECT_EQ(CodePageNamed("IBM866"), CodePage::kIbm866);
    EXPECT_EQ(CodePageNamed("MAC-CYRILLIC"), CodePage::kMacCyrillic);
    EXPECT_EQ(CodePageNamed("WINDOWS-1252"), std::nullopt);
    EXPECT_EQ(CodePageNamed(""), std::nullopt);
}

TEST(CodePage, AnUnstorableCharacterLeavesTheOutputAsItWas) {
    std::string out = "kept";
    EXPECT_FALSE(AppendCodePageFromUtf16(CodePage::kKoi8R, u"Да «нет»", out));
    EXPECT_EQ(out, "kept");
}

}  // namespace
}  // namespace morv
