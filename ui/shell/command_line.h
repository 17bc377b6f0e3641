// The two questions Morv answers on the command line without opening its window: --help
// (-h) and --version (-v). They are answered before any window or display is touched, so they
// work over SSH and in scripts; every other argument is left to the application.
#pragma once

#include <optional>

namespace morv {

// The exit status when the command line asked for help or the version (already printed on
// standard output); nothing when the window should start.
std::optional<int> AnswerInfoOptions(int argc, char* argv[]);

}  // namespace morv
