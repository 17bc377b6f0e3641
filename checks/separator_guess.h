// A speaker check whose separator appears nowhere in the transcript compares nothing and reports
// nothing, which reads as "all is well". These tell that case apart and name the separator the
// transcript seems to use instead, so that the window can say so.
#pragma once

#include <optional>
#include <string_view>

namespace morv {

// The separators looked for when the chosen one is missing, in order of preference on a tie.
inline constexpr std::u16string_view kLikelySeparators = u":\u2014\u2013";

// Whether `separator` occurs anywhere in `text`. An empty separator counts as present: there
// is nothing to say about it.
bool SeparatorOccurs(std::u16string_view text, std::u16string_view separator);

// The separator of kLikelySeparators that the paragraphs of `text` seem to use: the one that
// stands right after a short label at the start of the most paragraphs (a label is what a
// speaker's name or abbreviation looks like: up to four words of letters and digits, with
// dots and blanks, at most 30 units, blanks before the separator allowed). None unless it starts
// at least two paragraphs and at least a third of those that are not empty.
std::optional<char16_t> LikelySpeakerSeparator(std::u16string_view text);

}  // namespace morv
