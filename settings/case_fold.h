// Case-insensitive comparison of section and key names in Morv.ini.
//
// Folds Latin (ASCII, Latin-1, Latin Extended-A) and Cyrillic (basic and extended) capitals
// to their small letters, one UTF-16 unit at a time; every other unit compares exactly.
#pragma once

#include <string>
#include <string_view>

namespace morv {

char16_t FoldCase(char16_t unit);

// Replaces `out` with `text`, every unit folded.
void FoldCaseInto(std::u16string_view text, std::u16string& out);

bool EqualIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace morv
