// UTF-8 that is mostly well-formed: text cut short inside its last letter, or one line pasted
// from an editor that wrote another encoding. Such text is still read as UTF-8, each
// undecodable sequence shown as U+FFFD, so that the rest keeps its letters.
//
// Kept apart from the strict decoder (utf8.h), which stays the fast path for well-formed text.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "encoding/utf8_damage.h"  // IWYU pragma: export

namespace morv {

// Decodes all of `bytes` into `out` (room for bytes.size() units), each undecodable sequence as
// U+FFFD, and returns the number of units written. Well-formed text decodes as the strict
// decoder decodes it. `replacedAt`, when given, receives the offset in `out` of each U+FFFD
// that stands for undecodable bytes (not of one the text spelled out), in order.
std::size_t DecodeUtf8Leniently(std::string_view bytes, char16_t* out,
                                std::vector<std::size_t>* replacedAt = nullptr);

}  // namespace morv
