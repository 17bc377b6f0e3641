/*
 * Tests for and produces the pane form, in which every paragraph break is CR LF. AsPaneText calls
 * HasPaneBreaks first to avoid the copy that WithPaneBreaks makes.
 */
#include "checks/pane_text.h"

namespace morv {

bool HasPaneBreaks(std::u16string_view text) {
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = text[i];
        // Letters of any alphabet in use sort between these two: one test for almost every unit.
        if (c > u'\r' && c < u'\u2029') [[likely]]
            continue;
        // A CR passes only with the LF that follows it; any other break unit fails.
        if (c == u'\r') {
            if (i + 1 == size || text[i + 1] != u'\n')
                return false;
            ++i;
        } else if (IsParagraphBreakUnit(c)) {
            return false;
        }
    }
    return true;
}

std::u16string WithPaneBreaks(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size() + text.size() / 32);
    const std::size_t size = text.size();
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = text[i];
        if (!IsParagraphBreakUnit(c)) {
            out.push_back(c);
            continue;
        }
        // A CR LF stays one break, and every other break unit becomes its own CR LF, so LF CR
        // gives two.
        if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
            ++i;
        out += u"\r\n";
    }
    return out;
}

}  // namespace morv
