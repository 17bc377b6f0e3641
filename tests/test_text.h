// Small helpers for writing test texts the way the examples are usually written.
#pragma once

#include <string>
#include <string_view>

namespace morv::testing {

// "A – x / / B – y": each "/" stands for one CR LF line break, and one blank on each side
// of it belongs to the shorthand, not to the text.
inline std::u16string Paragraphs(std::u16string_view shorthand) {
    std::u16string out;
    std::size_t from = 0;
    while (true) {
        const std::size_t slash = shorthand.find(u'/', from);
        std::u16string_view piece = shorthand.substr(from, slash - from);
        if (from > 0 && piece.starts_with(u' '))
            piece.remove_prefix(1);
        if (slash != std::u16string_view::npos && piece.ends_with(u' '))
            piece.remove_suffix(1);
        out += piece;
        if (slash == std::u16string_view::npos)
            return out;
        out += u"\r\n";
        from = slash + 1;
    }
}

}  // namespace morv::testing
