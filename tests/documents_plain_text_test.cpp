// Plain text read and saved again: the bytes come back as they were, whatever the line ends,
// and a save after edits keeps each remaining paragraph's own line end.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "checks/pane_text.h"
#include "documents/plain_text.h"
#include "documents_test_files.h"

namespace morv {
namespace {

QByteArray Bytes(std::string_view bytes) {
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

struct RoundTrip {
    const char* what;
    std::string bytes;
    QString pane;  // what the pane shows
};

// Each file is read into the pane's paragraphs and saved unchanged to the same bytes.
TEST(PlainTextRoundTrip, AnUnchangedFileSavesToTheSameBytes) {
    const RoundTrip cases[] = {
        {"CR LF only", "a\r\nb\r\n", u"a\r\nb\r\n"_qs},
        {"LF only", "a\nb", u"a\r\nb"_qs},
        {"CR CR LF, one break each", "a\r\r\nb\r\r\nc", u"a\r\nb\r\nc"_qs},
        {"CR LF, LF and CR mixed", "a\r\nb\nc\rd\r\ne\n", u"a\r\nb\r\nc\r\nd\r\ne\r\n"_qs},
        {"first paragraph unlike the rest", "title\n\nx\r\ny\r\n", u"title\r\n\r\nx\r\ny\r\n"_qs},
        {"CR CR CR LF: a CR, then CR CR LF", "a\r\r\r\nb", u"a\r\n\r\nb"_qs},
        {"LF CR: two breaks", "a\n\rb", u"a\r\n\r\nb"_qs},
        {"U+2028 stays in its paragraph", "И: да\xE2\x80\xA8нет\r\nР: так",
         u"И: да\u2028нет\r\nР: так"_qs},
        {"U+2029 a break of its own",
         "a\xE2\x80\xA9"
         "b\r\nc",
         u"a\r\nb\r\nc"_qs},
        {"Windows-1251 mixed", "\xC4\xE0\r\n\xCD\xE5\xF2\n", u"Да\r\nНет\r\n"_qs},
        {"UTF-16 LE mixed",
         std::string("\xFF\xFE"
                     "a\0\r\0\n\0b\0\n\0c\0",
                     14),
         u"a\r\nb\r\nc"_qs},
        {"UTF-8 with a mark, CR CR LF", "\xEF\xBB\xBF\xD0\x94\xD0\xB0\r\r\n", u"Да\r\n"_qs},
        {"no line end at all", "\xD0\x94\xD0\xB0", u"Да"_qs},
        {"empty paragraphs of each kind", "\r\n\n\r\r\r\n\xE2\x80\xA9", u"\r\n\r\n\r\n\r\n\r\n"_qs},
    };
    for (const RoundTrip& c : cases) {
        const DecodedText decoded = DecodePlainText(Bytes(c.bytes));
        EXPECT_EQ(decoded.text, c.pane) << c.what;
        const std::optional<QByteArray> saved = EncodePlainText(decoded.text, decoded.layout);
        ASSERT_TRUE(saved.has_value()) << c.what;
        EXPECT_EQ(saved->toStdString(), c.bytes) << c.what;
    }
}

struct Edit {
    const char* what;
    std::string before;
    QString pane;  // after the edit
    std::string after;
};

// After edits, the paragraphs found again keep their own line ends, and new ones take the
// line end of the paragraph they were split from.
TEST(PlainTextRoundTrip, EditsKeepTheOtherParagraphsLineEnds) {
    const Edit cases[] = {
        {"a paragraph changed", "a\r\nb\nc\rd", u"a\r\nB!\r\nc\r\nd"_qs, "a\r\nB!\nc\rd"},
        {"a paragraph inserted in the middle", "a\r\nb\nc\rd", u"a\r\nb\r\nnew\r\nc\r\nd"_qs,
         "a\r\nb\nnew\nc\rd"},
        {"a paragraph removed", "a\r\nb\nc\rd", u"a\r\nc\r\nd"_qs, "a\r\nc\rd"},
        {"a paragraph added at the end", "a\r\nb\nc", u"a\r\nb\r\nc\r\nd"_qs, "a\r\nb\nc\nd"},
        {"a paragraph added at the start", "a\r\nb\nc", u"z\r\na\r\nb\r\nc"_qs, "z\r\na\r\nb\nc"},
        {"all changed", "a\r\nb\nc", u"x\r\ny\r\nz\r\nw"_qs, "x\r\ny\nz\nw"},
        {"uniform ends, more paragraphs", "a\r\r\nb", u"a\r\nb\r\nc"_qs, "a\r\r\nb\r\r\nc"},
    };
    for (const Edit& c : cases) {
        const DecodedText decoded = DecodePlainText(Bytes(c.before));
        const std::optional<QByteArray> saved = EncodePlainText(c.pane, decoded.layout);
        ASSERT_TRUE(saved.has_value()) << c.what;
        EXPECT_EQ(saved->toStdString(), c.after) << c.what;
    }
}

// A code page has no U+2028: a line within a paragraph (from a document) is saved as a line.
// Text of CR LF alone is left as it is without a second look; one other line end anywhere
// (the first unit, a vector block's edge, the edge of a stretch the decoder notes at once, the
// last unit) still makes it mixed, in UTF-8 and in a code page alike.
TEST(PlainTextRoundTrip, OneOtherLineEndAnywhereMakesTheTextMixed) {
    const struct {
        const char* what;
        std::string utf8;
        QString pane;
        bool inCodePage;
    } pieces[] = {
        {"lone CR", "\r", u"\r\n"_qs, true},
        {"lone LF", "\n", u"\r\n"_qs, true},
        {"CR CR LF", "\r\r\n", u"\r\n"_qs, true},
        {"U+2029", "\xE2\x80\xA9", u"\r\n"_qs, false},
    };
    std::string clean;  // "жя.\r\n" over and over: 5 units, 7 bytes
    while (clean.size() < 10000)
        clean += "\xD0\xB6\xD1\x8F.\r\n";
    for (const auto& piece : pieces) {
        for (std::size_t paragraphs = 0; paragraphs < 1300; ++paragraphs) {
            // Up to 24 units past every edge of the first vector blocks, then around the first
            // stretch of 4096 units.
            if (paragraphs > 24 && (paragraphs < 800 || paragraphs > 840) && paragraphs != 1299)
                continue;
            const std::string before = clean.substr(0, paragraphs * 7);
            const std::string utf8 = before + piece.utf8 + clean.substr(0, 7 * 20);
            QString pane =
                QString::fromUtf8(before) + piece.pane + QString::fromUtf8(clean.substr(0, 7 * 20));
            const std::string where = piece.what + (" after " + std::to_string(paragraphs));
            std::vector<std::string> files = {utf8};
            if (piece.inCodePage) {  // the same in Windows-1251, CR LF (one per byte)
                const auto inPage = [](const std::string& text) {
                    return EncodePlainText(QString::fromUtf8(text),
                                           {TextEncoding::Windows1251, LineEnding::CrLf})
                        ->toStdString();
                };
                files.push_back(inPage(before) + piece.utf8 + inPage(clean.substr(0, 7 * 20)));
            }
            for (const std::string& file : files) {
                const DecodedText decoded = DecodePlainText(Bytes(file));
                ASSERT_EQ(decoded.text, pane) << where;
                ASSERT_TRUE(decoded.layout.mixedLineEnds) << where;
                ASSERT_EQ(EncodePlainText(decoded.text, decoded.layout)->toStdString(), file)
                    << where;
            }
        }
    }
}

// What decoding noted besides the text: U+0000, which makes a file binary, and the breaks a Qt
// text document would make of U+FDD0 and U+FDD1, wherever they stand.
TEST(PlainTextDecoding, NotesCodeUnitZeroAndFrameMarks) {
    const struct {
        const char* what;
        std::string bytes;
        bool zero, frames;
    } cases[] = {
        {"NUL", std::string(1, '\0'), true, false},
        {"U+FDD0", "\xEF\xB7\x90", false, true},
        {"U+FDD1", "\xEF\xB7\x91", false, true},
        {"U+FDD2, no mark", "\xEF\xB7\x92", false, false},
        {"U+0000 in UTF-16", std::string("\xFF\xFE\x00\x00", 4), true, false},
        {"NUL in Windows-1251", std::string("\xC4\xE0\0", 3), true, false},
        {"NUL in undecodable UTF-8", std::string("\xD0\x94\xD0\xB0\xD0\xB0\xD0\xB0\xC4\0", 10),
         true, false},
    };
    for (const auto& c : cases) {
        for (const std::size_t before : {std::size_t{0}, std::size_t{31}, std::size_t{5000}}) {
            const std::string bytes = c.bytes.starts_with("\xFF\xFE")
                                          ? c.bytes
                                          : std::string(before, 'a') + c.bytes + "\r\nz";
            const DecodedText decoded = DecodePlainText(Bytes(bytes));
            EXPECT_EQ(decoded.hasCodeUnitZero, c.zero) << c.what << " after " << before;
            EXPECT_EQ(decoded.hasFrameMarks, c.frames) << c.what << " after " << before;
        }
    }
}

// morv-check skips its own scan for paragraph breaks when the reader vouches for the text.
TEST(PlainTextReading, VouchesForPaneFormOnlyWhenTheTextIsInIt) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"CR LF", "a\r\nb"},
        {"LF", "a\nb\n"},
        {"lone CR", "a\rb"},
        {"CR CR LF and LF mixed", "a\r\r\nb\nc\r\n"},
        {"U+2029",
         "a\xE2\x80\xA9"
         "b"},
        {"U+2028 stays",
         "a\xE2\x80\xA8"
         "b"},
        {"U+FDD0",
         "a\xEF\xB7\x90"
         "b"},
        {"U+FDD1 in UTF-16", std::string("\xFF\xFE"
                                         "a\0\xD1\xFD",
                                         6)},
        {"Windows-1251 with LF", "\xC4\xE0\n\xED\xE5\xF2"},
    };
    for (const auto& c : cases) {
        const TranscriptReading reading = ReadTranscriptBytes(u"x.txt"_qs, Bytes(c.bytes));
        ASSERT_TRUE(reading.Succeeded()) << c.what;
        const std::u16string_view text(
            reinterpret_cast<const char16_t*>(reading.Value().text.utf16()),
            std::size_t(reading.Value().text.size()));
        EXPECT_EQ(reading.Value().inPaneForm, HasPaneBreaks(text)) << c.what;
    }
}

TEST(PlainTextRoundTrip, ACodePageGetsALineEndForU2028) {
    const std::optional<QByteArray> saved =
        EncodePlainText(u"а\u2028б\r\nв"_qs, {TextEncoding::Windows1251, LineEnding::Lf});
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(saved->toStdString(), "\xE0\n\xE1\n\xE2");
}

}  // namespace
}  // namespace morv

namespace morv {
namespace {

// Bytes of a UTF-8 file that do not decode show as U+FFFD, and the lines that hold them are
// named, each once, counted as the pane counts its paragraphs (CR CR LF is one line end).
TEST(PlainTextUndecodable, NamesTheLinesThatHoldThem) {
    const std::string utf8 = "\xD0\x98\xD0\xBD\xD1\x82\xD0\xB5\xD1\x80\xD0\xB2\xD1\x8C\xD1\x8E";
    const DecodedText decoded =
        DecodePlainText(Bytes(utf8 + "\r\r\n\xC4\xE0 \xC4\r\n" + utf8 + "\n\xEF\xBF\xBD\n" + utf8 +
                              "\n" + utf8 + "\xD0"));
    EXPECT_EQ(decoded.layout.encoding, TextEncoding::Utf8);
    EXPECT_EQ(decoded.undecodableLines, (QList<qsizetype>{2, 6}));  // line 4 spells U+FFFD out
    EXPECT_EQ(decoded.text.count(QChar(0xFFFD)), 5);
}

// A file stays UTF-8 while its well-formed characters outnumber its undecodable sequences four
// to one, wherever they stand; one more and it is read in a code page. A mark at the start is
// not one of the characters.
TEST(PlainTextUndecodable, StaysUtf8UpToFourCharactersToOneBadSequence) {
    const auto repeated = [](std::string_view piece, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += piece;
        return text;
    };
    const std::string letter = "\xD0\xB6", mark = "\xEF\xBB\xBF", da1251 = "\xC4\xE0";
    const struct {
        const char* what;
        std::string bytes;
        bool utf8;  // else read in whichever code page its letters suggest
    } cases[] = {
        {"marked, 4:1", mark + repeated(letter, 4) + "\xFF", true},
        {"marked, 3:1", mark + repeated(letter, 3) + "\xFF", false},
        {"a Windows-1251 tail, 4:1", repeated(letter, 8000) + repeated(da1251, 1000), true},
        {"a longer tail", repeated(letter, 8000) + repeated(da1251, 1001), false},
        {"a Windows-1251 head, 4:1", repeated(da1251, 1000) + repeated(letter, 8000), true},
        {"a Windows-1251 head, one letter short", repeated(da1251, 1000) + repeated(letter, 7999),
         false},
        {"capitals in Windows-1251", repeated("\xCF\xD0\xC8\xC2\xC5\xD2, \xCC\xC8\xD0. ", 50),
         false},
    };
    for (const auto& c : cases) {
        const TextEncoding encoding = DecodePlainText(Bytes(c.bytes)).layout.encoding;
        EXPECT_EQ(encoding == TextEncoding::Utf8 || encoding == TextEncoding::Utf8WithBom, c.utf8)
            << c.what;
    }
}

// Read in an encoding the user chose: every encoding gives the text its decoder gives, and
// saving it unchanged gives back the bytes (UTF-16 without a mark stays without one).
TEST(PlainTextChosenEncoding, ReadsAndSavesInIt) {
    const struct {
        TextEncoding encoding;
        std::string bytes;
        QString text;
        std::string saved;
    } cases[] = {
        {TextEncoding::Koi8R, "\xF0\xD2\xC9\xD7\xC5\xD4", u"Привет"_qs, "\xF0\xD2\xC9\xD7\xC5\xD4"},
        {TextEncoding::Windows1251, "\xF0\xD2\xC9\xD7\xC5\xD4", u"рТЙЧЕФ"_qs,
         "\xF0\xD2\xC9\xD7\xC5\xD4"},
        {TextEncoding::MacCyrillic, "\x8F\xF0\xE8", u"При"_qs, "\x8F\xF0\xE8"},
        {TextEncoding::Utf8, "\xEF\xBB\xBF\xD0\x94\xC4", u"Д\uFFFD"_qs,
         "\xEF\xBB\xBF\xD0\x94\xEF\xBF\xBD"},
        {TextEncoding::Utf16LE, std::string("\x14\x04\x30\x04", 4), u"Да"_qs,
         std::string("\x14\x04\x30\x04", 4)},
        {TextEncoding::Utf16BE, std::string("\xFE\xFF\x04\x14", 4), u"Д"_qs,
         std::string("\xFE\xFF\x04\x14", 4)},
        {TextEncoding::Windows1251, "\xEF\xBB\xBF\xE0", u"п»їа"_qs, "\xEF\xBB\xBF\xE0"},
    };
    for (const auto& c : cases) {
        const DecodedText decoded = DecodePlainText(Bytes(c.bytes), c.encoding);
        EXPECT_EQ(decoded.text, c.text) << EncodingName(c.encoding).toStdString();
        const std::optional<QByteArray> saved = EncodePlainText(decoded.text, decoded.layout);
        ASSERT_TRUE(saved.has_value());
        EXPECT_EQ(saved->toStdString(), c.saved) << EncodingName(c.encoding).toStdString();
    }
}

}  // namespace
}  // namespace morv
