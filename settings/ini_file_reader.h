// Reading entries from a settings file in pieces: however big the file, the memory used stays
// small (a piece of 1 MB, or one line when a line is longer) and the file is read at most
// twice (once to learn its encoding, once to scan it). The rules are those of IniScanner.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "settings/ini_scan.h"

namespace morv {

// One value per query: nullopt for a missing key, and for every query when the file is
// missing or cannot be read.
std::vector<std::optional<std::u16string>> ReadIniFileValues(const std::filesystem::path& file,
                                                             std::span<const IniQuery> queries);

}  // namespace morv
