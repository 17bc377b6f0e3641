/*
 * Scans the lines of a settings text, whole or in successive pieces, and records for each query
 * whether its section and key were found, the key's value and its span, and where a new key of
 * that section would go. IniScanner keeps a State holding the folded query names, one section
 * state per query and a count of queries whose section has not yet been left. State::Feed splits
 * units into lines and OnLine sorts each line into a header or a key line; the header and key
 * handlers then update every query at once. Positions within a piece are local and become text
 * positions by adding the units consumed by earlier calls.
 */
#include "settings/ini_scan.h"

#include <algorithm>
#include <cstring>

#include "settings/case_fold.h"

namespace morv {
namespace {

template <class C>
bool IsBlank(C c) {
    // Form feed is not blank here, so a line holding only form feeds is neither empty nor a
    // comment.
    return c == C(' ') || c == C('\t') || c == C('\v');
}

template <class C>
bool IsLineBreak(C c) {
    return c == C('\r') || c == C('\n');
}

// UTF-16 surrogate halves: a high one (D800–DBFF) is followed by a low one (DC00–DFFF) in a
// well-formed pair.
bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Position of the first `c` in [from, to) of `units`, or `to`.
std::size_t FindUnit(std::string_view units, std::size_t from, std::size_t to, char c) {
    // An empty range gives a null hit, and so `to`.
    const void* hit = std::memchr(units.data() + from, c, to - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - units.data()) : to;
}

std::size_t FindUnit(std::u16string_view units, std::size_t from, std::size_t to, char16_t c) {
    return static_cast<std::size_t>(std::find(units.begin() + from, units.begin() + to, c) -
                                    units.begin());
}

// Finds the next CR or LF. For bytes, memchr does the work and remembers where the next CR
// and the next LF are, so a file with one kind of line break is searched for the other once.
template <class C>
class LineBreakFinder {
public:
    explicit LineBreakFinder(std::basic_string_view<C> units) : units_(units) {}

    // A cached position is searched again only once `from` has passed it; a cached "none" (equal
    // to the size) stays valid for every later call. Calls must therefore come with positions that
    // never decrease.
    std::size_t Next(std::size_t from) {
        if (!crKnown_ || cr_ < from) {
            cr_ = FindUnit(units_, from, units_.size(), C('\r'));
            crKnown_ = true;
        }
        if (!lfKnown_ || lf_ < from) {
            lf_ = FindUnit(units_, from, units_.size(), C('\n'));
            lfKnown_ = true;
        }
        // The earlier of the two is the end of the current line, whichever kind of break it is.
        return std::min(cr_, lf_);
    }

private:
    std::basic_string_view<C> units_;
    std::size_t cr_ = 0, lf_ = 0;
    bool crKnown_ = false, lfKnown_ = false;
};

// What a lookup returns for the trimmed value `units`.
template <class C>
std::u16string ValueFromUnits(IniEncoding encoding, std::basic_string_view<C> units) {
    // Quotes are single units in every encoding, so the pair is seen before decoding.
    if (units.size() >= 2 && (units.front() == C('"') || units.front() == C('\'')) &&
        units.back() == units.front()) {
        // `"ab"` becomes `ab`, but a lone `"` or `'ab"` is kept as it stands.
        units = units.substr(1, units.size() - 2);
    }
    std::u16string value;
    // At most one unit more than the limit is decoded, which is enough to tell whether the value
    // must be cut.
    AppendDecodedPrefix(encoding, units, kMaxIniValueUnits, value);
    if (value.size() > kMaxIniValueUnits) {
        std::size_t keep = kMaxIniValueUnits;
        // Cutting at 2047 units would leave a high surrogate at index 2046 without its low half,
        // so the cut moves to 2046.
        if (IsHighSurrogate(value[keep - 1]) && IsLowSurrogate(value[keep]))
            --keep;
        value.resize(keep);
    }
    return value;
}

// A query's section goes from not yet seen to inside at its header, then to passed at the next
// header. It never goes back, so only the first section of a name is searched.
enum class SectionState { kNotYetSeen, kInside, kPassed };

// A half-open range [begin, end) of positions.
struct Span {
    std::size_t begin, end;
};

// Runs of empty lines can be long in a damaged file; this skips them without the line
// search. Stops before a CR that ends the units, whose LF may follow in the next piece.
template <class C>
std::size_t SkipEmptyLines(std::basic_string_view<C> units, std::size_t at) {
    // For example, in "\n\r\n\r" the scan stops at 3, the final CR.
    while (at < units.size()) {
        if (units[at] == C('\n')) {
            ++at;
        } else if (units[at] == C('\r') && at + 1 < units.size()) {
            at += units[at + 1] == C('\n') ? 2 : 1;
        } else {
            break;
        }
    }
    return at;
}

// Half-open like Span; an all-blank range gives begin == end.
template <class C>
Span Trimmed(std::basic_string_view<C> units, std::size_t begin, std::size_t end) {
    while (begin < end && IsBlank(units[begin]))
        ++begin;
    while (end > begin && IsBlank(units[end - 1]))
        --end;
    return {begin, end};
}

}  // namespace

struct IniScanner::State {
    IniEncoding encoding;
    // Folded once, at construction, so each line's name is folded once and compared against every
    // query.
    std::vector<std::u16string> sections, keys;  // folded
    std::vector<SectionState> states;
    std::vector<IniLocation> locations;
    // When this reaches zero no later line can change a result, and Feed stops.
    std::size_t unpassed;            // queries whose section is not yet behind
    // Adding this to a local position gives a position from the start of the text.
    std::size_t consumed = 0;        // units of the text consumed by earlier calls
    std::u16string decoded, folded;  // reused for every name

    template <class C>
    void FoldName(std::basic_string_view<C> units, Span name) {
        decoded.clear();
        AppendDecodedUnits(encoding, units.substr(name.begin, name.end - name.begin), decoded);
        FoldCaseInto(decoded, folded);
    }

    // Positions in `units` are local; `next` is where the following line starts.
    template <class C>
    void OnLine(std::basic_string_view<C> units, std::size_t begin, std::size_t end,
                std::size_t next) {
        std::size_t first = begin;
        while (first < end && IsBlank(units[first]))
            ++first;
        // A line that is all blanks, or a comment, changes nothing.
        if (first == end || units[first] == C(';'))
            return;
        if (units[first] == C('[')) {
            // Without a ']' the name runs to the end of the line.
            const std::size_t nameEnd = FindUnit(units, first + 1, end, C(']'));
            // `end == next` holds only for a last line with no break after it.
            OnSectionHeader(units, Trimmed(units, first + 1, nameEnd), end == next, next);
            return;
        }
        // Only the first '=' splits the line, so the value may itself hold '='.
        const std::size_t equals = FindUnit(units, first, end, C('='));
        if (equals == end)
            return;
        OnKeyLine(units, Trimmed(units, first, equals), Trimmed(units, equals + 1, end),
                  end == next, next);
    }

    template <class C>
    void OnSectionHeader(std::basic_string_view<C> units, Span name, bool unterminated,
                         std::size_t next) {
        // The header's name is folded only if some query is still waiting for its section.
        bool nameFolded = false;
        for (std::size_t i = 0; i < states.size(); ++i) {
            // Any header, even one with the same name, ends an open section, so a repeated section
            // is never searched.
            if (states[i] == SectionState::kInside) {
                states[i] = SectionState::kPassed;
                --unpassed;
                continue;
            }
            if (states[i] != SectionState::kNotYetSeen)
                continue;
            if (!nameFolded) {
                FoldName(units, name);
                nameFolded = true;
            }
            if (folded != sections[i])
                continue;
            states[i] = SectionState::kInside;
            locations[i].sectionFound = true;
            // With no key lines yet, a new key goes right after the header; key lines move this
            // forward.
            locations[i].newKeyAt = consumed + next;
            locations[i].newKeyNeedsLineBreak = unterminated;
        }
    }

    template <class C>
    void OnKeyLine(std::basic_string_view<C> units, Span key, Span value, bool unterminated,
                   std::size_t next) {
        bool keyFolded = false;
        for (std::size_t i = 0; i < states.size(); ++i) {
            // Key lines before the first header, or in other sections, are never inside a query's
            // section and are skipped.
            if (states[i] != SectionState::kInside)
                continue;
            IniLocation& location = locations[i];
            // Every key line of the section moves this, matching or not, so a new key lands after
            // the section's last key line.
            location.newKeyAt = consumed + next;
            location.newKeyNeedsLineBreak = unterminated;
            // The first key of a name wins; later duplicates only move newKeyAt.
            if (location.keyFound)
                continue;
            if (!keyFolded) {
                FoldName(units, key);
                keyFolded = true;
            }
            if (folded != keys[i])
                continue;
            location.keyFound = true;
            location.value =
                ValueFromUnits(encoding, units.substr(value.begin, value.end - value.begin));
            // The span covers the trimmed value including any quotes that ValueFromUnits removed.
            location.valueBegin = consumed + value.begin;
            location.valueEnd = consumed + value.end;
        }
    }

    template <class C>
    std::size_t Feed(std::basic_string_view<C> units, bool atEnd) {
        // Positions in the finder are local to this call's units.
        LineBreakFinder<C> breaks(units);
        std::size_t begin = 0;
        while (begin < units.size() && unpassed > 0) {
            begin = SkipEmptyLines(units, begin);
            if (begin == units.size())
                break;
            const std::size_t end = breaks.Next(begin);
            std::size_t next;
            // With no break left in the units, the line may go on in the next piece unless this is
            // the end.
            if (end == units.size()) {
                if (!atEnd)
                    break;  // the line goes on in the next piece
                next = end;
            } else if (units[end] == C('\n')) {
                next = end + 1;
            } else if (end + 1 < units.size()) {
                next = end + (units[end + 1] == C('\n') ? 2 : 1);
            } else {
                if (!atEnd)
                    break;  // a CR whose LF may come in the next piece
                next = end + 1;
            }
            // Empty only for a CR that ends the text, which SkipEmptyLines leaves in place.
            if (end > begin)
                OnLine(units, begin, end, next);
            begin = next;
        }
        // Once done, the rest is reported as consumed so the caller need not pass it again.
        if (unpassed == 0)
            begin = units.size();
        // For example, Feed("a=1\nb=", false) handles "a=1" and returns 4; the next call must
        // start with "b=", and it sees position 0 as text position 4.
        consumed += begin;
        return begin;
    }
};

// Each query is folded once here, not for every line.
IniScanner::IniScanner(IniEncoding encoding, std::span<const IniQuery> queries)
    : state_(std::make_unique<State>()) {
    State& s = *state_;
    s.encoding = encoding;
    for (const IniQuery& query : queries) {
        FoldCaseInto(query.section, s.sections.emplace_back());
        FoldCaseInto(query.key, s.keys.emplace_back());
    }
    s.states.assign(queries.size(), SectionState::kNotYetSeen);
    s.locations.resize(queries.size());
    s.unpassed = queries.size();
}

IniScanner::~IniScanner() = default;

std::size_t IniScanner::Feed(std::string_view units, bool atEnd) {
    return state_->Feed(units, atEnd);
}

std::size_t IniScanner::Feed(std::u16string_view units, bool atEnd) {
    return state_->Feed(units, atEnd);
}

bool IniScanner::Done() const {
    return state_->unpassed == 0;
}

// Moves the results out of the scanner, so this belongs after the last Feed.
std::vector<IniLocation> IniScanner::TakeLocations() {
    return std::move(state_->locations);
}

// The whole text with atEnd, so every line is scanned and nothing is left unconsumed.
std::vector<IniLocation> LocateEntries(const IniText& text, std::span<const IniQuery> queries) {
    IniScanner scanner(text.Encoding(), queries);
    if (text.IsWide()) {
        scanner.Feed(text.WideUnits(), true);
    } else {
        scanner.Feed(text.NarrowUnits(), true);
    }
    return scanner.TakeLocations();
}

namespace {

template <class C>
std::u16string_view LineBreakIn(std::basic_string_view<C> units) {
    LineBreakFinder<C> breaks(units);
    const std::size_t at = breaks.Next(0);
    if (at == units.size() || units[at] == C('\n'))
        return u"\n";
    return at + 1 < units.size() && units[at + 1] == C('\n') ? u"\r\n" : u"\r";
}

}  // namespace

std::u16string_view LineBreakOf(const IniText& text) {
    return text.IsWide() ? LineBreakIn(text.WideUnits()) : LineBreakIn(text.NarrowUnits());
}

// An empty text counts as being at a line start, so a new line can be added to it with no break
// before it.
bool EndsAtLineStart(const IniText& text) {
    if (text.Size() == 0)
        return true;
    return text.IsWide() ? IsLineBreak(text.WideUnits().back())
                         : IsLineBreak(text.NarrowUnits().back());
}

}  // namespace morv
