/*
 * Plans one entry's change as a single span of the text plus the units that replace it, then
 * applies it. An existing key gives the span of its value; otherwise the span is empty and new
 * lines go in after the section's last key or at the end of the text. When the text's encoding
 * cannot hold the new units, the plan is made a second time after the conversion.
 */
#include "settings/ini_edit.h"

#include "settings/ini_scan.h"

namespace morv {
namespace {

bool IsBlank(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\v';
}

bool HasBlankAtEitherEnd(std::u16string_view s) {
    return !s.empty() && (IsBlank(s.front()) || IsBlank(s.back()));
}

bool HasAny(std::u16string_view s, std::u16string_view units) {
    return s.find_first_of(units) != std::u16string_view::npos;
}

// The new units for [begin, end) of the text: a replaced value, or inserted lines.
struct Edit {
    std::size_t begin, end;
    std::u16string units;
};

Edit PlanEdit(const IniText& text, std::u16string_view section, std::u16string_view key,
              std::u16string_view value) {
    const IniQuery query{section, key};
    const IniLocation location = LocateEntries(text, {&query, 1}).front();
    const std::u16string written = QuoteIniValue(value);
    if (location.keyFound)
        return {location.valueBegin, location.valueEnd, written};

    const std::u16string_view lineBreak = LineBreakOf(text);
    std::u16string units;
    std::size_t at;
    if (location.sectionFound) {
        at = location.newKeyAt;
        if (location.newKeyNeedsLineBreak)
            units += lineBreak;
    } else {
        at = text.Size();
        // A text that ends partway through a line gets a break first, so the new header starts a
        // line of its own.
        if (!EndsAtLineStart(text))
            units += lineBreak;
        units.append(u"[").append(section).append(u"]").append(lineBreak);
    }
    units.append(key).append(u"=").append(written).append(lineBreak);
    return {at, at, std::move(units)};
}

}  // namespace

bool CanStoreIniEntry(std::u16string_view section, std::u16string_view key,
                      std::u16string_view value) {
    if (HasAny(value, u"\r\n"))
        return false;
    if (HasAny(section, u"\r\n]") || HasBlankAtEitherEnd(section))
        return false;
    if (HasAny(key, u"\r\n=") || HasBlankAtEitherEnd(key))
        return false;
    // An empty key is allowed; otherwise a leading ';' would read back as a comment line and a
    // leading '[' as a section header.
    return key.empty() || (key.front() != u';' && key.front() != u'[');
}

std::u16string QuoteIniValue(std::u16string_view value) {
    // A value of 'abc' wrapped in single quotes would lose them to a lookup, so it is written
    // inside double quotes. A single quote character alone is shorter than two units and is
    // written bare.
    const bool strippable = value.size() >= 2 &&
                            (value.front() == u'"' || value.front() == u'\'') &&
                            value.back() == value.front();
    if (!strippable && !HasBlankAtEitherEnd(value))
        return std::u16string(value);
    std::u16string quoted;
    quoted.reserve(value.size() + 2);
    quoted.append(u"\"").append(value).append(u"\"");
    return quoted;
}

void SetIniEntry(IniText& text, std::u16string_view section, std::u16string_view key,
                 std::u16string_view value) {
    Edit edit = PlanEdit(text, section, key, value);
    if (text.Replace(edit.begin, edit.end, edit.units))
        return;
    // The file's code page lacks a character: the whole file becomes UTF-8, which has them
    // all, and the positions are found again in the new text.
    text.ConvertToUtf8();
    edit = PlanEdit(text, section, key, value);
    text.Replace(edit.begin, edit.end, edit.units);
}

}  // namespace morv
