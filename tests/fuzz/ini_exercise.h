// What must hold for any bytes read as Morv.ini: shared by the fuzz target and by the
// regression test that replays every input the fuzzer ever broke the code with.
#pragma once

#include <string>
#include <string_view>

namespace morv::fuzz {

// Reads `bytes` as a settings file, then sets one entry in memory and reads it again.
// Returns a description of the first property that failed, or "" when all held.
std::string ExerciseIniText(std::string_view bytes);

}  // namespace morv::fuzz
