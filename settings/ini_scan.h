// Finding entries in the lines of a settings file, as the platform's profile functions read
// them:
//   - CR LF, LF and CR end a line; space, tab and vertical tab around names and values are
//     trimmed; blank lines are ignored;
//   - a line whose first non-blank character is ';' is a comment;
//   - a line whose first non-blank character is '[' is a section header: the name ends at the
//     first ']' (or the line's end) and the rest of the line is ignored;
//   - any other line with '=' is a key line: the key before the first '=', the value after it;
//     a line without '=' is nothing;
//   - lines before the first section header belong to no section;
//   - names compare ignoring case (Latin and Cyrillic); only the first section of a name is
//     searched, and its first key of a name wins;
//   - a value loses one enclosing pair of matching quotes (" or '), then comes back with at
//     most kMaxIniValueUnits units, never ending between the halves of a surrogate pair.
#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/ini_text.h"

namespace morv {

// At most this many UTF-16 units of a value are returned (a 2048-unit buffer's worth).
inline constexpr std::size_t kMaxIniValueUnits = 2047;

struct IniQuery {
    std::u16string_view section;
    std::u16string_view key;
};

// Where one entry is, or where it would go. Positions count units from the text's start.
struct IniLocation {
    bool sectionFound = false;
    bool keyFound = false;
    std::u16string value;  // what a lookup returns, when keyFound
    // The value on the key's line, blanks trimmed (an empty span for an empty value).
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
    // Where a new key of the section goes: after its last key line, or after its header when
    // it has none. A line break must come first when that line is the file's unterminated last.
    std::size_t newKeyAt = 0;
    bool newKeyNeedsLineBreak = false;
};

// Finds the entries of several queries in one pass over a text that may come in pieces, so
// that a file of any size is scanned in little memory.
class IniScanner {
public:
    // `queries` must outlive the scanner.
    IniScanner(IniEncoding encoding, std::span<const IniQuery> queries);
    ~IniScanner();
    IniScanner(const IniScanner&) = delete;
    IniScanner& operator=(const IniScanner&) = delete;

    // Scans the complete lines at the start of `units`, which continue the text where the
    // previous call's consumed units stopped; with `atEnd`, the rest as well. Returns how many
    // units were consumed: the caller passes the others again, followed by more text. Use the
    // overload that fits the encoding (UTF-16 units for kUtf16LeWithBom, else bytes).
    std::size_t Feed(std::string_view units, bool atEnd);
    std::size_t Feed(std::u16string_view units, bool atEnd);

    // True once no later line can change a result.
    bool Done() const;

    // One location per query.
    std::vector<IniLocation> TakeLocations();

private:
    struct State;
    std::unique_ptr<State> state_;
};

// One pass over a whole text.
std::vector<IniLocation> LocateEntries(const IniText& text, std::span<const IniQuery> queries);

// The line break the file uses already (that of its first line), or LF when it has none.
std::u16string_view LineBreakOf(const IniText& text);

// True when the text is empty or its last unit is CR or LF.
bool EndsAtLineStart(const IniText& text);

}  // namespace morv
