// Setting one entry in the text of a settings file, as the platform's profile functions write,
// without their faults:
//   - an existing key keeps its line and its spelling: only the value's text is replaced;
//   - a new key goes after the last key line of its section (after the header when there is
//     none), a new section is appended at the end as "[section]" and "key=value" lines, after
//     a line break when the file lacks a final one; new lines use the file's own line break;
//   - every other unit of the text is kept as it was;
//   - values are written so that a lookup gives them back unchanged (see QuoteIniValue);
//   - the text keeps its encoding while the new text fits in it, else it becomes UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "settings/ini_text.h"

namespace morv {

// False when the entry cannot be written so that it reads back as given: a value with CR or
// LF; a section name with CR, LF or ']' or with blanks at either end; a key with CR, LF or
// '=', with blanks at either end, or starting with ';' or '['.
bool CanStoreIniEntry(std::u16string_view section, std::u16string_view key,
                      std::u16string_view value);

// `value` as written: inside double quotes when it has a blank (space, tab, vertical tab) at
// either end, or when it starts and ends with the same quote character (" or '), which a
// lookup would strip.
std::u16string QuoteIniValue(std::u16string_view value);

// Sets [section] key to `value` in `text`. Requires CanStoreIniEntry(section, key, value).
void SetIniEntry(IniText& text, std::u16string_view section, std::u16string_view key,
                 std::u16string_view value);

}  // namespace morv
