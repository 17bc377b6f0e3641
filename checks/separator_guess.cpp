#include "checks/separator_guess.h"

#include <array>
#include <cstddef>

#include "checks/unit_search.h"

namespace morv {
namespace {

constexpr std::size_t kMaxLabelUnits = 30;
constexpr int kMaxLabelWords = 4;

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\u00A0';
}

// Letters of the scripts transcripts are written in: Latin (with its accented letters) and
// Cyrillic. Enough to tell a name from punctuation.
bool IsLetter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
           (c >= u'\u00C0' && c <= u'\u024F' && c != u'\u00D7' && c != u'\u00F7') ||
           (c >= u'\u0400' && c <= u'\u04FF');
}

bool IsDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// The unit after the label that starts the paragraph at `from` (ending before `end`), or 0
// when the paragraph does not start with a label.
char16_t UnitAfterLabel(std::u16string_view text, std::size_t from, std::size_t end) {
    std::size_t i = from;
    while (i < end && IsBlank(text[i]))
        ++i;
    const std::size_t labelStart = i;
    bool hasLetter = false;
    bool inWord = false;
    int words = 0;
    for (; i < end && i - labelStart <= kMaxLabelUnits; ++i) {
        const char16_t c = text[i];
        if (IsLetter(c) || IsDigit(c)) {
            hasLetter = hasLetter || IsLetter(c);
            if (!inWord && ++words > kMaxLabelWords)
                return 0;
            inWord = true;
        } else if (IsBlank(c) || c == u'.') {
            inWord = false;
        } else {
            break;
        }
    }
    if (i == labelStart || !hasLetter || i == end || i - labelStart > kMaxLabelUnits)
        return 0;
    return text[i];
}

}  // namespace

bool SeparatorOccurs(std::u16string_view text, std::u16string_view separator) {
    return separator.empty() || text.find(separator) != std::u16string_view::npos;
}

std::optional<char16_t> LikelySpeakerSeparator(std::u16string_view text) {
    std::array<std::size_t, kLikelySeparators.size()> starts{};
    std::size_t paragraphs = 0;  // those that are not empty
    std::size_t from = 0;
    while (from <= text.size()) {
        const std::size_t end = FindEitherUnit(text, from, u'\r', u'\n');
        if (end > from) {
            ++paragraphs;
            const std::size_t which = kLikelySeparators.find(UnitAfterLabel(text, from, end));
            if (which != std::u16string_view::npos)
                ++starts[which];
        }
        if (end == text.size())
            break;
        // CR LF is one break; a lone CR or LF (pasted from elsewhere) is one too.
        from =
            end + (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n' ? 2 : 1);
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < starts.size(); ++k) {
        if (starts[k] > starts[best])
            best = k;
    }
    if (starts[best] < 2 || starts[best] * 3 < paragraphs)
        return std::nullopt;
    return kLikelySeparators[best];
}

}  // namespace morv
