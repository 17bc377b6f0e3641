// What morv-check checks: a file named on the command line, read exactly as the window reads
// it (documents/), or standard input for "-", taken as UTF-8. Qt Core only.
#pragma once

#include <QString>
#include <vector>

#include "documents/outside_body.h"
#include "file_save/outcome.h"

namespace morv::cli {

struct TranscriptInput {
    QString text;             // as the reader gives it; not yet in pane form
    bool inPaneForm = false;  // known to be in pane form already (Transcript::inPaneForm)
    // A document's text outside its body (documents/outside_body.h), from the same bytes as
    // `text`; empty for plain text, for standard input and when not asked for.
    std::vector<OutsideText> outside;
};
// The text, or a message for the user; never stopped.
using InputReading = Outcome<TranscriptInput, QString>;

inline bool IsStandardInput(const QString& argument) {
    return argument == QStringLiteral("-");
}

// Never throws. Standard input is read whole, up to 512 MB (the limit on files; more is
// refused); a UTF-8 byte order mark is dropped and malformed bytes become U+FFFD. A file is
// read once: with `withOutside`, its text outside the body comes from the same bytes.
InputReading ReadInput(const QString& argument, bool withOutside = false);

}  // namespace morv::cli
