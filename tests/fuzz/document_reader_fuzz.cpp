// libFuzzer entry: any bytes as a transcript file, or as the XML body of a .docx or an .odt.
// Built like the INI target (see ini_reader_fuzz.cpp); test.sh runs it with the seeds in
// tests/data/documents_fuzz/, where a crashing input belongs too: the unit tests replay it.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/document_exercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failure = morv::fuzz::ExerciseDocumentBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    if (!failure.empty()) {
        std::fprintf(stderr, "property failed: %s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
