// Where Morv.ini lives.
//
// A portable copy keeps it beside the executable, as it always has: that file is used whenever
// it can be written there (it exists and is writable, or it does not exist yet and the folder
// is writable). Otherwise (a system-wide install, a read-only medium) each user has their own
// in $XDG_CONFIG_HOME/morv/ (~/.config/morv/ when that variable is unset, empty or relative).
// Until the user's own file exists, a read-only Morv.ini beside the executable still gives the
// settings that are read, so a copy shipped with settings starts with them.
//
// Only looks: nothing here creates or changes a file, so a reader such as a command-line tool
// can use it as well as the window.
#pragma once

#include <filesystem>

namespace morv {

struct SettingsFiles {
    std::filesystem::path read;   // the file to load from (it may not exist)
    std::filesystem::path write;  // the file to save to
};

// For the running program, from the path of its executable (symbolic links resolved).
SettingsFiles LocateSettingsFiles(const std::filesystem::path& executable);

// The same choice between the two candidates. An empty `userFile` (no home folder) leaves
// the file beside the executable in every case.
SettingsFiles ChooseSettingsFiles(const std::filesystem::path& besideFile,
                                  const std::filesystem::path& userFile);

// morv/Morv.ini in the user's configuration folder, from $XDG_CONFIG_HOME, else $HOME, else
// the home folder of the user's account; empty when none of them gives an absolute path.
std::filesystem::path UserSettingsFile();

// Creates the missing folders above `file`, each new one with mode 0700 as the XDG base
// directory rules ask. False when one of them cannot be made.
bool CreateFoldersAbove(const std::filesystem::path& file);

}  // namespace morv
