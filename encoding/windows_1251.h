// Windows-1251, the code page in which Russian Windows writes profile files and plain text.
//
// Every byte has a character: the one unassigned byte 0x98 stands for U+0098, so decoding
// any bytes and encoding the result again gives back the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace morv {

void AppendUtf16FromWindows1251(std::string_view bytes, std::u16string& out);

// Appends the Windows-1251 form of `text`; false, with `out` unchanged, when some unit has
// no byte in the code page.
bool AppendWindows1251FromUtf16(std::u16string_view text, std::string& out);

}  // namespace morv
