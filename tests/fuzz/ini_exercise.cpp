/*
 * Fuzz properties for settings text. The bytes must survive decoding and re-encoding. The scanner
 * fed in small pieces must locate the same entries as a whole-text search. Writing one entry and
 * reparsing the saved bytes must bring back that value while leaving entries in other sections as
 * they were. Both the written value and the target entry derive from the input's size, so each
 * input makes the same choice every run.
 */
#include "tests/fuzz/ini_exercise.h"

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

#include "settings/ini_edit.h"
#include "settings/ini_file.h"
#include "settings/ini_scan.h"
#include "settings/ini_text.h"

namespace morv::fuzz {
namespace {

// The last two queries have empty names and are never chosen as the written target.
constexpr std::array<IniQuery, 9> kQueries = {{
    {u"Form", u"Height"},
    {u"Symb", u"Value"},
    {u"Choise", u"KavEl"},
    {u"Choise", u"ChBProvResp"},
    {u"Any", u"Key"},
    {u"Razd", u"Key"},
    {u"раздел", u"ключ"},
    {u"", u""},
    {u"", u"k"},
}};

// Values the writer must bring back exactly, whatever the file held.
constexpr std::array<std::u16string_view, 8> kValues = {
    u"\u2013", u"«»", u"  blanks  ", u"\"quoted\"", u"'", u"", u"x\U0001F600", u"Ключ=;[x]",
};

// An absent key stays nullopt, which tells it apart from an empty value.
std::vector<std::optional<std::u16string>> ReadAll(const IniText& text,
                                                   std::span<const IniQuery> queries) {
    const std::vector<IniLocation> locations = LocateEntries(text, queries);
    std::vector<std::optional<std::u16string>> values(queries.size());
    for (std::size_t i = 0; i < queries.size(); ++i) {
        if (locations[i].keyFound)
            values[i] = locations[i].value;
    }
    return values;
}

// The scanner fed a few units at a time, as a file is read in pieces.
template <class C>
std::vector<IniLocation> LocateInPieces(IniEncoding encoding, std::basic_string_view<C> units,
                                        std::size_t piece) {
    // Each round offers the units not yet consumed plus piece more. Feed returns how many it took,
    // and the rest is offered again. With 10 units and piece 3 the offered end grows 3, 6, 9, 10,
    // and atEnd is set on the last.
    IniScanner scanner(encoding, kQueries);
    std::size_t consumed = 0, available = 0;
    for (;;) {
        available = std::min(units.size(), available + piece);
        const bool atEnd = available == units.size();
        consumed += scanner.Feed(units.substr(consumed, available - consumed), atEnd);
        if (atEnd || scanner.Done())
            return scanner.TakeLocations();
    }
}

bool SameLocations(const std::vector<IniLocation>& a, const std::vector<IniLocation>& b) {
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].sectionFound != b[i].sectionFound || a[i].keyFound != b[i].keyFound ||
            a[i].value != b[i].value || a[i].valueBegin != b[i].valueBegin ||
            a[i].valueEnd != b[i].valueEnd || a[i].newKeyAt != b[i].newKeyAt ||
            a[i].newKeyNeedsLineBreak != b[i].newKeyNeedsLineBreak) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string ExerciseIniText(std::string_view bytes) {
    IniText text = IniText::FromBytes(std::string(bytes));
    if (text.ToBytes() != bytes)
        return "the bytes do not survive reading";

    // A piece size from 1 to 7, taken from the input's length.
    const std::size_t piece = 1 + bytes.size() % 7;
    const std::vector<IniLocation> inPieces =
        text.IsWide() ? LocateInPieces(text.Encoding(), text.WideUnits(), piece)
                      : LocateInPieces(text.Encoding(), text.NarrowUnits(), piece);
    if (!SameLocations(inPieces, LocateEntries(text, kQueries))) {
        return "reading in pieces finds other entries";
    }

    const auto before = ReadAll(text, kQueries);
    for (const auto& value : before) {
        // The integer reading is called only to run it on every value, and its result is dropped.
        if (value && value->size() > kMaxIniValueUnits)
            return "a value is too long";
        (void)IntegerFromIniValue(value, 0);
    }

    // The entry written and the entry read back, the latter from the bytes as saved.
    const std::size_t written = bytes.size() % kValues.size();
    // With a 10-byte input, written is 10 % 8 = 2, the blank-padded value, and target is 10 % 7 =
    // 3, Choise/ChBProvResp.
    const std::size_t target = bytes.size() % (kQueries.size() - 2);  // not the empty names
    const IniQuery query = kQueries[target];
    SetIniEntry(text, query.section, query.key, kValues[written]);
    // Reparsing the saved bytes makes the check cover the encoding of the edit, not just the
    // in-memory text.
    const IniText saved = IniText::FromBytes(text.ToBytes());
    const auto after = ReadAll(saved, kQueries);
    if (after[target] != std::u16string(kValues[written]))
        return "the written value differs";

    // Other entries are untouched, unless they share the target's names ignoring case.
    for (std::size_t i = 0; i < kQueries.size(); ++i) {
        // The target is skipped, and so is every query whose section string is exactly equal to
        // the target's.
        if (i == target || kQueries[i].section == query.section)
            continue;
        if (after[i] != before[i])
            return "another entry changed";
    }
    return "";
}

}  // namespace morv::fuzz
