// Which Morv.ini morv-check takes its defaults from: the one the window would read if it were
// installed where morv-check is (beside it, or the user's own in ~/.config/morv/ where that
// folder cannot take it: see settings/settings_location.h), else the one the program Morv found
// on PATH reads. The file is only ever read.
#pragma once

#include <QString>
#include <filesystem>
#include <optional>

namespace morv::cli {

// The first of those that exists; nothing when neither does (the window's defaults apply).
std::optional<std::filesystem::path> FindSettingsFile(const QString& checkerPath);

}  // namespace morv::cli
