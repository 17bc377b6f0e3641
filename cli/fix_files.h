// --diff and --fix: the confident fixes of the marks without a partner (confident_fixes.h) made
// to the files themselves, or shown as a unified diff.
//
// A file is fixed only when it reads exactly: a .txt must give back its own bytes when its
// text is written in its encoding and line ends (no undecodable bytes, nothing the reading
// changed), and is then written byte for byte the same outside the fixes; a .docx or .odt is
// patched in place as the window saves it (documents/document_save.h), read back before it is
// written, and refused with the same messages. Nothing is written when the file changed on
// disk while it was checked, when a mark cannot be stored in the file's encoding, or when the
// name is not the system's own (native_file_names.h). Writes go through the window's safe
// replacement (a temporary file renamed over the old one).
//
// The diff holds plain-text files only (a document's bytes are no text, a UTF-16 file's lines
// no lines to patch); what is fixed in the others is said in the summary.
#pragma once

#include <QByteArray>
#include <QString>

#include "cli/check_options.h"

namespace morv::cli {

struct FixedFile {
    QByteArray diff;     // for standard output (--diff)
    QByteArray summary;  // for standard error: what was fixed and what was left, place by place
    QString error;       // why the file was not read or not written, if so
    // As a check of the fixed text would end: 0 nothing left, 1 findings left, 2 trouble.
    int status = 0;
};

// Never throws. `options.diff` asks for the diff, `options.fix` for the writing; both may be set.
FixedFile FixFile(const QString& name, const CheckOptions& options);

}  // namespace morv::cli
