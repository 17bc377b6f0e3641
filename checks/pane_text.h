// What a text becomes once it is put into a text pane and read back: the source pane's text as
// the checks receive it.
//
// A Qt text document starts a new paragraph at CR LF, at a lone CR, at a lone LF, at U+2029 and
// at its own frame markers U+FDD0 and U+FDD1; the pane hands its paragraphs back joined by
// CR LF. Every other code unit is kept as it is, U+2028 (a line break inside a paragraph)
// included. A text read from a file or from standard input is checked in this form, so that it
// gives exactly what the window gives for the same text.
#pragma once

#include <string>
#include <string_view>

namespace morv {

// True for the units that end a paragraph on their own (CR, LF, U+2029, U+FDD0, U+FDD1).
constexpr bool IsParagraphBreakUnit(char16_t c) {
    return c == u'\r' || c == u'\n' || c == u'\u2029' || c == u'\uFDD0' || c == u'\uFDD1';
}

// Whether every paragraph break of `text` already is CR LF.
bool HasPaneBreaks(std::u16string_view text);

// `text` with every paragraph break written as CR LF.
std::u16string WithPaneBreaks(std::u16string_view text);

// `text` itself when it is in pane form already; otherwise its pane form, kept in `storage`.
inline std::u16string_view AsPaneText(std::u16string_view text, std::u16string& storage) {
    if (HasPaneBreaks(text))
        return text;
    storage = WithPaneBreaks(text);
    return storage;
}

}  // namespace morv
