// Which Cyrillic code page a Russian text that is not Unicode was written in.
//
// Each page is tried as the text's decoding and scored by how Russian its letters read: how
// often, in Russian prose, each letter follows the one before it, with letter case ignored, so
// that text in capitals only is told as well as ordinary text. Windows-1251 and KOI8-R put the
// capitals of one where the small letters of the other are; a model of letter pairs that knew
// case would take a shouted Windows-1251 heading for lower-case KOI8-R. A character no Russian
// text uses (a pseudographic line, a Serbian letter, a mathematical sign) costs its decoding
// dearly. Where two pages decode the text alike (Windows-1251 and Mac Cyrillic share the small
// letters) the more common page wins: Windows-1251, then KOI8-R, DOS, ISO-8859-5, Mac.
//
// The guess counts the byte pairs around at most the first 64 K bytes beyond ASCII, wherever
// they stand in the file: Russian text after a long header or log in ASCII is told by its
// letters as well as text at the start. Stretches of ASCII are passed over eight bytes at a
// time, so it costs little beside decoding the file.
#pragma once

#include <string_view>

#include "encoding/code_page.h"

namespace morv {

CodePage GuessCyrillicCodePage(std::string_view bytes);

}  // namespace morv
