// Morv.ini's reader and writer, with the semantics of the platform's private-profile functions
// (the lines' rules are in ini_scan.h, the writes' in ini_edit.h, the encodings in ini_text.h).
//
// Nothing is cached: every read reads the file and every write goes to the disk at once, so a
// read sees every earlier write. Reads never fail: a missing or unreadable file, section or key
// gives the caller's fallback.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "file_save/outcome.h"
#include "settings/ini_scan.h"

namespace morv {

// A write that failed did not happen: the file is as it was, and the message is
// "Unable to write to <path>". A write is never stopped.
using IniWriting = Outcome<void, std::string>;

// The integer reading of a value: a text longer than two units that starts with "0x" or "0X"
// has those two replaced by "$", then the Integer text rule applies; a missing value or a
// failed reading gives `fallback`.
std::int32_t IntegerFromIniValue(const std::optional<std::u16string>& value, std::int32_t fallback);

class IniFile {
public:
    // Touches no file. A relative path is made absolute now.
    explicit IniFile(std::filesystem::path path);

    const std::filesystem::path& Path() const { return path_; }

    // The value, or `fallback` when the key is missing (a key with an empty value gives "").
    // At most kMaxIniValueUnits units come back.
    std::u16string ReadString(std::u16string_view section, std::u16string_view key,
                              std::u16string_view fallback) const;
    std::int32_t ReadInteger(std::u16string_view section, std::u16string_view key,
                             std::int32_t fallback) const;
    // Several values from one reading of the file; nullopt for a missing key.
    std::vector<std::optional<std::u16string>> ReadValues(std::span<const IniQuery> queries) const;

    // Fail when the file cannot be written, and for an entry that would not read back as given
    // (a value with CR or LF, a malformed name: see CanStoreIniEntry).
    IniWriting WriteString(std::u16string_view section, std::u16string_view key,
                           std::u16string_view value);
    IniWriting WriteInteger(std::u16string_view section, std::u16string_view key,
                            std::int32_t value);

private:
    std::filesystem::path path_;
};

}  // namespace morv
