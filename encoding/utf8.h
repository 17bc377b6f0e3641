// UTF-8: a strict validator, and conversions to and from UTF-16.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "encoding/unit_facts.h"

namespace morv {

// True when `bytes` is well-formed UTF-8: shortest forms only, no encoded surrogates, nothing
// above U+10FFFF. Decoding such text and encoding it again gives back the same bytes.
bool IsValidUtf8(std::string_view bytes);

// How many bytes at the end of `bytes` begin a character that the next bytes may complete
// (0 to 3): what to hold back when well-formedness is checked piece by piece.
std::size_t IncompleteUtf8Tail(std::string_view bytes);

// Checks and decodes in one pass, for a whole text in memory: when `bytes` satisfies
// IsValidUtf8, writes its UTF-16 form to `out` (room for bytes.size() units) and returns the
// number of units; otherwise nullopt, with `out` partly written. `facts`, when given, receives
// the UnitFacts of the decoded text (only when it is valid), gathered on the way.
std::optional<std::size_t> DecodeUtf8IfValid(std::string_view bytes, char16_t* out,
                                             UnitFacts* facts = nullptr);

// Appends the UTF-16 form of `bytes`, which must satisfy IsValidUtf8.
void AppendUtf16FromUtf8(std::string_view bytes, std::u16string& out);

// Appends the UTF-8 form of `text`. An unpaired surrogate, which UTF-8 cannot carry, becomes
// U+FFFD so that the result stays well-formed.
void AppendUtf8FromUtf16(std::u16string_view text, std::string& out);

}  // namespace morv
