// Which Morv.ini morv-check takes its defaults from, as the window would: the one beside
// morv-check itself, else the one beside the program Morv found on PATH (symbolic links
// resolved in both). The file is only ever read.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace morv::cli {

// The first of those that exists; nothing when neither does (the window's defaults apply).
std::optional<std::filesystem::path> FindSettingsFile(const QString& checkerPath);

}  // namespace morv::cli
