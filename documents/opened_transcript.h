// A transcript file as the window holds it once opened: everything the window needs to know
// about it, taken from one reading of its bytes.
//
// The file is read whole once; its text and layout, its stamp (file_stamp.h: what a later save
// compares against) and the text outside its body (outside_body.h) all come from those bytes,
// so that they describe the same contents even when another program writes the file
// meanwhile.
#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "documents/file_stamp.h"
#include "documents/keep_going.h"
#include "documents/outside_body.h"
#include "documents/transcript_file.h"
#include "file_save/outcome.h"

namespace morv {

struct OpenedTranscript {
    QString path;           // absolute
    Transcript transcript;  // its text, format, layout and why only Save As may save it
    // What the file held as it was read; nullopt when its name cannot be looked up again (a
    // name that is not UTF-8: native_file_names.h), so no change can be told later.
    std::optional<FileStamp> stamp;
    std::vector<OutsideText> outside;  // empty for plain text
};

// Reads the file at `path` as ReadTranscript does (the same messages, the same stops, the same
// progress told to `keepGoing`), and asks `keepGoing` once more before taking the stamp and the
// outside texts from the bytes read. Never throws.
using TranscriptOpening = Outcome<OpenedTranscript, QString>;
TranscriptOpening OpenTranscript(const QString& path,
                                 std::optional<TextEncoding> encoding = std::nullopt,
                                 const KeepGoing& keepGoing = {});

}  // namespace morv
