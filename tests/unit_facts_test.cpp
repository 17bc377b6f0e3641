// What the decoders note about the text on their way (encoding/unit_facts.h): whatever the
// decoder and wherever the unit stands (the text's first unit, a vector block's edge, the edge of
// a stretch noted at once, the last unit), exactly what reading the decoded text unit by unit
// finds.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "encoding/byte_encoding.h"
#include "encoding/code_page.h"
#include "encoding/unit_facts.h"
#include "encoding/utf8.h"

namespace morv {

void PrintTo(const UnitFacts& f, std::ostream* out) {
    *out << "{otherLineEnd " << f.otherLineEnd << ", frameMark " << f.frameMark << ", zeroUnit "
         << f.zeroUnit << "}";
}

namespace {

UnitFacts ReadOneByOne(std::u16string_view text) {
    UnitFacts facts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const bool lfAfter = i + 1 < text.size() && text[i + 1] == u'\n';
        const bool crBefore = i > 0 && text[i - 1] == u'\r';
        if ((c == u'\r' && !lfAfter) || (c == u'\n' && !crBefore) || c == u'\u2029')
            facts.otherLineEnd = true;
        if (c == u'\uFDD0' || c == u'\uFDD1')
            facts.frameMark = true;
        if (c == 0)
            facts.zeroUnit = true;
    }
    return facts;
}

struct Piece {
    const char* what;
    std::string utf8;
    bool inCodePage;  // ASCII, the same bytes in a code page
};

const Piece kPieces[] = {
    {"CR LF", "\r\n", true},
    {"lone CR", "\r", true},
    {"lone LF", "\n", true},
    {"CR CR LF", "\r\r\n", true},
    {"LF CR", "\n\r", true},
    {"CR LF LF", "\r\n\n", true},
    {"NUL", std::string(1, '\0'), true},
    {"U+2029", "\xE2\x80\xA9", false},
    {"U+2028, no break here", "\xE2\x80\xA8", false},
    {"U+FDD0", "\xEF\xB7\x90", false},
    {"U+FDD1", "\xEF\xB7\x91", false},
    {"U+FDD2, no mark", "\xEF\xB7\x92", false},
    // Where the vector decoder stops and starts again.
    {"U+2013 and a lone LF", "\xE2\x80\x93\n", false},
    {"a lone CR and U+2013", "\r\xE2\x80\x93", false},
    {"U+2013 and CR LF", "\xE2\x80\x93\r\n", false},
    {"NUL and U+2013", std::string("\0\xE2\x80\x93", 4), false},
};

// Where a piece is put: after `before` characters of text that is clean itself.
std::vector<std::size_t> Places() {
    std::vector<std::size_t> places;
    for (std::size_t at = 0; at < 140; ++at)  // every edge of the first vector blocks
        places.push_back(at);
    for (std::size_t at = 4000; at < 4250; ++at)  // the edge of the first stretch noted at once
        places.push_back(at);
    return places;
}

// Cyrillic and ASCII in CR LF paragraphs, or ASCII alone, one character a unit and (in
// Windows-1251) a byte.
std::string CleanUtf8(std::size_t characters, bool ascii) {
    static const char* const kCycle[] = {"ж", "z", " ", "я", "ё", "\r", "\n", "Ш", "1", "ю", "."};
    static const char* const kAsciiCycle[] = {"a", "b", "c", " ", "d",  "e",  "f", "g",
                                              "h", "i", "j", "k", "\r", "\n", "l"};
    std::string text;
    for (std::size_t i = 0; i < characters; ++i)
        text += ascii ? kAsciiCycle[i % std::size(kAsciiCycle)] : kCycle[i % std::size(kCycle)];
    // A cut never leaves a CR without its LF.
    if (!text.empty() && text.back() == '\r')
        text.back() = 'x';
    return text;
}

std::string ToWindows1251(const std::u16string& text) {
    std::string bytes;
    EXPECT_TRUE(AppendCodePageFromUtf16(CodePage::kWindows1251, text, bytes));
    return bytes;
}

TEST(UnitFacts, EveryDecoderNotesWhatReadingUnitByUnitFinds) {
    for (const Piece& piece : kPieces) {
        for (const std::size_t at : Places()) {
            for (const int variant : {0, 1, 2}) {
                const bool atEnd = variant == 1, ascii = variant == 2;
                const std::string utf8 =
                    CleanUtf8(at, ascii) + piece.utf8 + (atEnd ? "" : CleanUtf8(300, ascii));
                std::u16string text;
                AppendUtf16FromUtf8(utf8, text);
                const UnitFacts expected = ReadOneByOne(text);
                const std::string where = std::string(piece.what) + " after " + std::to_string(at) +
                                          (atEnd ? ", at the end" : "") +
                                          (ascii ? ", in ASCII" : "");

                std::u16string out(utf8.size(), u'\0');
                UnitFacts facts;
                ASSERT_EQ(DecodeUtf8IfValid(utf8, out.data(), &facts), text.size()) << where;
                ASSERT_EQ(facts, expected) << "UTF-8, " << where;

                std::string utf16 = "\xFF\xFE";
                AppendBytesFromUtf16(text, false, utf16);
                std::size_t units = 0;
                facts = {};
                ASSERT_EQ(DecideAndDecode(utf16, out.data(), &units, &facts),
                          ByteEncoding::kUtf16LeWithBom);
                ASSERT_EQ(facts, expected) << "UTF-16, " << where;

                if (piece.inCodePage) {
                    const std::string page = ToWindows1251(text);
                    std::u16string decoded(page.size(), u'\0');
                    facts = {};
                    DecodeCodePage(CodePage::kWindows1251, page, decoded.data(), &facts);
                    ASSERT_EQ(decoded, text) << where;
                    ASSERT_EQ(facts, expected) << "Windows-1251, " << where;
                }
            }
        }
    }
}

// Noting in two stretches gives what one look at the whole text gives, wherever the cut.
TEST(UnitFacts, StretchesNoteWhatTheWholeTextHolds) {
    using namespace std::string_literals;
    const std::u16string texts[] = {u"a\r\nb\r\n\r\nc"s, u"a\r\nb\rc\r\n\nd\u2029e"s,
                                    u"\r\n\0\r\n"s, u"\n\r\n\uFDD1\r"s};
    for (const std::u16string& text : texts) {
        for (std::size_t cut = 0; cut <= text.size(); ++cut) {
            UnitFacts facts;
            NoteUnits(text.data(), text.size(), 0, cut, facts);
            NoteUnits(text.data(), text.size(), cut, text.size(), facts);
            EXPECT_EQ(facts, ReadOneByOne(text)) << cut;
        }
    }
}

}  // namespace
}  // namespace morv
