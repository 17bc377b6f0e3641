/*
 * Keeps an absolute path and reads values by scanning the file again on each call, turning a
 * missing key into the caller's fallback. A write reads the whole file, treats a missing file as
 * an empty one, sets the entry in the decoded text and replaces the file whole with the text's
 * bytes. Any failure along the way gives the same message, which names the path.
 */
#include "settings/ini_file.h"

#include <new>

#include "settings/integer_text.h"
#include "settings/ini_edit.h"
#include "settings/ini_file_reader.h"
#include "settings/ini_text.h"
#include "settings/whole_file.h"

namespace morv {
namespace {

std::filesystem::path Absolute(std::filesystem::path path) {
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    // When making the path absolute fails, the path is kept as given.
    return error ? path : absolute;
}

IniWriting WriteFailure(const std::filesystem::path& file) {
    return Failure{"Unable to write to " + file.string()};
}

}  // namespace

std::int32_t IntegerFromIniValue(const std::optional<std::u16string>& value,
                                 std::int32_t fallback) {
    if (!value)
        return fallback;
    const std::u16string& text = *value;
    // For "0x1F" the text read is "$1F"; "0x" alone has only two units and is read unchanged.
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        return ReadIntegerText(u"$" + text.substr(2), fallback);
    }
    return ReadIntegerText(text, fallback);
}

IniFile::IniFile(std::filesystem::path path) : path_(Absolute(std::move(path))) {}

std::vector<std::optional<std::u16string>> IniFile::ReadValues(
    std::span<const IniQuery> queries) const {
    return ReadIniFileValues(path_, queries);
}

std::u16string IniFile::ReadString(std::u16string_view section, std::u16string_view key,
                                   std::u16string_view fallback) const {
    const IniQuery query{section, key};
    // One query gives exactly one value, so front() always exists.
    std::optional<std::u16string> value = std::move(ReadValues({&query, 1}).front());
    return value ? std::move(*value) : std::u16string(fallback);
}

std::int32_t IniFile::ReadInteger(std::u16string_view section, std::u16string_view key,
                                  std::int32_t fallback) const {
    const IniQuery query{section, key};
    return IntegerFromIniValue(ReadValues({&query, 1}).front(), fallback);
}

IniWriting IniFile::WriteString(std::u16string_view section, std::u16string_view key,
                                std::u16string_view value) {
    if (!CanStoreIniEntry(section, key, value))
        return WriteFailure(path_);
    try {
        FileReading file = ReadWholeFile(path_);
        // What cannot be read cannot be kept: writing over it would lose it. A missing file
        // is an empty one.
        if (file.Failed() && !IsMissingFile(file.Message()))
            return WriteFailure(path_);
        IniText text =
            IniText::FromBytes(file.Succeeded() ? std::move(file).Value() : std::string());
        SetIniEntry(text, section, key, value);
        // The error code of a failed replacement is dropped: the caller gets only the message
        // naming the path.
        if (!ReplaceWholeFile(path_, text.ToBytes()).Succeeded())
            return WriteFailure(path_);
        return {};
    } catch (const std::bad_alloc&) {
        return WriteFailure(path_);  // a file too big to hold in memory
    } catch (const std::length_error&) {
        return WriteFailure(path_);
    }
}

IniWriting IniFile::WriteInteger(std::u16string_view section, std::u16string_view key,
                                 std::int32_t value) {
    // Decimal digits and '-' are all ASCII, so each char widens to one UTF-16 unit; -42 becomes
    // u"-42".
    const std::string digits = std::to_string(value);
    return WriteString(section, key, std::u16string(digits.begin(), digits.end()));
}

}  // namespace morv
