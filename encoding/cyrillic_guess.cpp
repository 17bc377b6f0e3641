#include "encoding/cyrillic_guess.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace morv {
namespace {

// Kinds of character, as in the table of letter pairs: letters а..я then ё (letter case
// ignored), quotes that open, the quote that closes, dashes, other typographic marks, anything
// else beyond ASCII, and ASCII. Quotes are told apart because a page misread turns capitals
// into quotes: «дравствуйте is likely as a word in quotes, » потом is not.
constexpr int kLetterYo = 32;
constexpr int kOpening = 33;
constexpr int kClosing = 34;
constexpr int kDash = 35;
constexpr int kMark = 36;
constexpr int kOther = 37;
constexpr int kAscii = 38;
constexpr int kKinds = 39;

// A capital right after a small letter (цыпЕ, which a misread page makes of цып…) is rare in
// any text, in capitals or not: 64 * log2 of about 1/64.
constexpr std::int64_t kCapitalInsideWord = -64 * 6;

// 64 * log2 P(next kind | kind) in Russian prose.
constexpr std::array<std::array<std::int16_t, kKinds>, kKinds> kPairScore = {{
#include "encoding/russian_letter_pairs.inc"
}};

// The bytes beyond ASCII whose pairs are counted: the first ones in the file, wherever they
// stand. Enough for any text; what lies past them costs nothing more.
constexpr std::size_t kSampleLetters = 1 << 16;

// The pages in the order that breaks ties: the most common first.
constexpr std::array<CodePage, kCodePageCount> kPages = {CodePage::kWindows1251, CodePage::kKoi8R,
                                                         CodePage::kIbm866, CodePage::kIso8859_5,
                                                         CodePage::kMacCyrillic};

int KindOf(char16_t c) {
    if (c >= u'а' && c <= u'я')
        return c - u'а';
    if (c >= u'А' && c <= u'Я')
        return c - u'А';
    if (c == u'ё' || c == u'Ё')
        return kLetterYo;
    switch (c) {
        case u'«':
        case u'„':
            return kOpening;
        case u'»':
            return kClosing;
        case u'–':
        case u'—':
            return kDash;
        case u'\u00A0':
        case u'‘':
        case u'’':
        case u'‚':
        case u'“':
        case u'”':
        case u'…':
        case u'№':
        case u'•':
        case u'§':
        case u'°':
            return kMark;
        default:
            break;
    }
    return kOther;
}

enum class LetterCase : std::uint8_t { kNone, kSmall, kCapital };

LetterCase CaseOf(char16_t c) {
    if ((c >= u'а' && c <= u'я') || c == u'ё')
        return LetterCase::kSmall;
    if ((c >= u'А' && c <= u'Я') || c == u'Ё')
        return LetterCase::kCapital;
    return LetterCase::kNone;
}

// What each byte 0x80..0xFF is in a page; index 128 stands for any ASCII byte.
struct PageBytes {
    std::array<std::uint8_t, 129> kind{};
    std::array<LetterCase, 129> letterCase{};
};

const std::array<PageBytes, kCodePageCount>& PageKinds() {
    static const std::array<PageBytes, kCodePageCount> kinds = [] {
        std::array<PageBytes, kCodePageCount> all{};
        for (const CodePage page : kPages) {
            PageBytes& k = all[static_cast<std::size_t>(page)];
            const UpperHalf& half = HalfOf(page);
            for (int b = 0; b < 128; ++b) {
                k.kind[b] = static_cast<std::uint8_t>(KindOf(half.chars[b]));
                k.letterCase[b] = CaseOf(half.chars[b]);
            }
            k.kind[128] = kAscii;
            k.letterCase[128] = LetterCase::kNone;
        }
        return all;
    }();
    return kinds;
}

bool IsAscii(char c) {
    return static_cast<unsigned char>(c) < 0x80;
}

// Where the next byte beyond ASCII is from `from` on; the size when there is none. A long
// stretch of ASCII (a header, a log, English) is passed over eight bytes at a time.
std::size_t NextBeyondAscii(std::string_view bytes, std::size_t from) {
    std::size_t i = from;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if ((word & 0x8080808080808080u) != 0)
            break;
    }
    while (i < bytes.size() && IsAscii(bytes[i]))
        ++i;
    return i;
}

}  // namespace

CodePage GuessCyrillicCodePage(std::string_view bytes) {
    // How often each byte follows each other, bytes below 0x80 counted as one (128); pairs of
    // two such bytes are not counted, as every page reads them alike. The letters decide
    // wherever they stand: Russian text after a long stretch of ASCII is counted as well as
    // text at the start.
    constexpr int kSymbols = 129;
    constexpr int kAsciiSymbol = 128;
    auto pairs = std::make_unique<std::array<std::uint32_t, kSymbols * kSymbols>>();
    pairs->fill(0);
    std::size_t counted = 0;
    for (std::size_t i = NextBeyondAscii(bytes, 0); i < bytes.size() && counted < kSampleLetters;
         i = NextBeyondAscii(bytes, i + 1), ++counted) {
        const int symbol = static_cast<unsigned char>(bytes[i]) - 0x80;
        const int previous = i == 0 || IsAscii(bytes[i - 1])
                                 ? kAsciiSymbol
                                 : static_cast<unsigned char>(bytes[i - 1]) - 0x80;
        ++(*pairs)[previous * kSymbols + symbol];
        if (i + 1 < bytes.size() && IsAscii(bytes[i + 1]))
            ++(*pairs)[symbol * kSymbols + kAsciiSymbol];
    }

    CodePage best = kPages.front();
    std::int64_t bestScore = INT64_MIN;
    for (const CodePage page : kPages) {
        const PageBytes& bytesOf = PageKinds()[static_cast<std::size_t>(page)];
        std::int64_t score = 0;
        for (int a = 0; a < kSymbols; ++a) {
            const auto& row = kPairScore[bytesOf.kind[a]];
            const bool small = bytesOf.letterCase[a] == LetterCase::kSmall;
            const std::uint32_t* counts = pairs->data() + a * kSymbols;
            for (int b = 0; b < kSymbols; ++b) {
                std::int64_t pairScore = row[bytesOf.kind[b]];
                if (small && bytesOf.letterCase[b] == LetterCase::kCapital)
                    pairScore += kCapitalInsideWord;
                score += static_cast<std::int64_t>(counts[b]) * pairScore;
            }
        }
        if (score > bestScore) {  // a tie keeps the more common page
            best = page;
            bestScore = score;
        }
    }
    return best;
}

}  // namespace morv
