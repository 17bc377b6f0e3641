/*
 * Loads and saves a fixed set of settings through one table that pairs each section and key with a
 * member pointer of MorvSettings. A visitor applies the rule for the member's type: integer, flag
 * or one-line text. LoadSettings reads every entry in one batch and keeps the defaults for
 * whatever is missing. SaveSettings writes the entries in table order and stops at the first write
 * that fails.
 */
#include "settings/morv_settings.h"

#include <algorithm>
#include <array>
#include <variant>

#include "settings/ini_file.h"

namespace morv {
namespace {

using Field = std::variant<std::int32_t MorvSettings::*, bool MorvSettings::*,
                           std::u16string MorvSettings::*>;

// One setting: where it is stored in the file and which member holds it.
struct Entry {
    std::u16string_view section;
    std::u16string_view key;
    Field field;
};

// Load and save both go in this order.
constexpr std::array<Entry, 16> kEntries = {{
    {u"Form", u"Height", &MorvSettings::Height},
    {u"Form", u"Width", &MorvSettings::Width},
    {u"Form", u"Top", &MorvSettings::Top},
    {u"Form", u"Left", &MorvSettings::Left},
    {u"Symb", u"Value", &MorvSettings::ExcerptLength},
    {u"kegl", u"Value", &MorvSettings::FontSize},
    {u"Choise", u"KavEl", &MorvSettings::CheckGuillemets},
    {u"Choise", u"KavEn", &MorvSettings::CheckCurlyQuotes},
    {u"Choise", u"krug", &MorvSettings::CheckParentheses},
    {u"Choise", u"ChBany", &MorvSettings::CheckCustomPair},
    {u"Any", u"Key", &MorvSettings::CustomPair},
    {u"Choise", u"ChBProvResp", &MorvSettings::CheckSpeakers},
    {u"KolAfter", u"Value", &MorvSettings::ParagraphSkip},
    {u"Razd", u"Key", &MorvSettings::Separator},
    {u"Save", u"TrackChanges", &MorvSettings::TrackChanges},
    {u"Notices", u"WithoutBoxes", &MorvSettings::NoticesWithoutBoxes},
}};

// A line break would end the value's line in the file: the text fields hold one line, so what
// comes after it is no part of the setting.
std::u16string_view BeforeFirstLineBreak(std::u16string_view text) {
    // When neither break is found, both finds give npos and the whole text is kept.
    return text.substr(0, std::min(text.find(u'\r'), text.find(u'\n')));
}

// Applies one entry's reading rule to what the file holds for it.
struct ReadInto {
    MorvSettings& settings;
    const std::optional<std::u16string>& value;

    void operator()(std::int32_t MorvSettings::*field) const {
        // The field's present value is passed along as the fallback, so a missing or unreadable
        // entry keeps it.
        settings.*field = IntegerFromIniValue(value, settings.*field);
    }
    void operator()(bool MorvSettings::*field) const {
        const std::int32_t number = IntegerFromIniValue(value, settings.*field ? 1 : 0);
        // Only the low 16 bits are tested: 1 and 65537 read as true, while 2 and -1 (low bits
        // 0xFFFF) read as false.
        settings.*field = (static_cast<std::uint32_t>(number) & 0xFFFFu) == 1;
    }
    void operator()(std::u16string MorvSettings::*field) const {
        // A missing entry keeps the field's present value.
        if (value)
            settings.*field = *value;
    }
};

struct WriteFrom {
    const MorvSettings& settings;
    IniFile& file;
    const Entry& entry;

    IniWriting operator()(std::int32_t MorvSettings::*field) const {
        return file.WriteInteger(entry.section, entry.key, settings.*field);
    }
    IniWriting operator()(bool MorvSettings::*field) const {
        // Written as 1 or 0, which the load rule reads back as true or false.
        return file.WriteInteger(entry.section, entry.key, settings.*field ? 1 : 0);
    }
    IniWriting operator()(std::u16string MorvSettings::*field) const {
        return file.WriteString(entry.section, entry.key, BeforeFirstLineBreak(settings.*field));
    }
};

}  // namespace

MorvSettings LoadSettings(const std::filesystem::path& iniFile) {
    MorvSettings settings;
    // The queries view the table's strings, which live for the whole program.
    std::array<IniQuery, kEntries.size()> queries;
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        queries[i] = {kEntries[i].section, kEntries[i].key};
    }
    std::vector<std::optional<std::u16string>> values;
    try {
        values = IniFile(iniFile).ReadValues(queries);
    } catch (const std::exception&) {
        return settings;  // a file too big to hold in memory reads as no file
    }
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
        // Values come back one per query, in the table's order.
        std::visit(ReadInto{settings, values[i]}, kEntries[i].field);
    }
    return settings;
}

IniWriting SaveSettings(const std::filesystem::path& iniFile, const MorvSettings& settings) {
    IniFile file(iniFile);
    for (const Entry& entry : kEntries) {
        IniWriting written = std::visit(WriteFrom{settings, file, entry}, entry.field);
        // Later entries are not attempted after a failure.
        if (!written.Succeeded())
            return written;
    }
    return {};
}

std::filesystem::path SettingsFilePath(const std::filesystem::path& executable) {
    std::error_code error;
    // Resolving links puts the settings beside the real executable; failing that, the absolute
    // path is used, and failing that, the path as given.
    std::filesystem::path resolved = std::filesystem::canonical(executable, error);
    if (error)
        resolved = std::filesystem::absolute(executable, error);
    if (error)
        resolved = executable;
    return resolved.parent_path() / "Morv.ini";
}

}  // namespace morv
