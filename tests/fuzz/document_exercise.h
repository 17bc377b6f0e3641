// What must hold for any bytes read as a transcript: shared by the fuzz target and by the
// regression test that replays every input the fuzzer ever broke the readers with.
#pragma once

#include <QByteArray>
#include <string>

namespace morv::fuzz {

// The first byte picks the reader: the whole file reader (zip packages, plain text and the
// rest), or the body of a .docx or an .odt given directly as XML; the other bytes are its
// input. Returns a description of the first property that failed, or "" when all held.
std::string ExerciseDocumentBytes(const QByteArray& bytes);

}  // namespace morv::fuzz
