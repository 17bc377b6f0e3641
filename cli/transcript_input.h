// What morv-check checks: a file named on the command line, read exactly as the window reads
// it (documents/), or standard input for "-", taken as UTF-8. Qt Core only.
#pragma once

#include <QString>

#include "file_save/outcome.h"

namespace morv::cli {

struct TranscriptInput {
    QString text;             // as the reader gives it; not yet in pane form
    bool inPaneForm = false;  // known to be in pane form already (Transcript::inPaneForm)
};
// The text, or a message for the user; never stopped.
using InputReading = Outcome<TranscriptInput, QString>;

inline bool IsStandardInput(const QString& argument) {
    return argument == QStringLiteral("-");
}

// Never throws. Standard input is read whole, up to 512 MB (the limit on files; more is
// refused); a UTF-8 byte order mark is dropped and malformed bytes become U+FFFD.
InputReading ReadInput(const QString& argument);

}  // namespace morv::cli
