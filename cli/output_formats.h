// How morv-check prints one checked file, in each of its formats. Every text is UTF-8.
//
// gnu: one line per finding, "FILE:LINE:COLUMN: warning: MESSAGE", as compilers write them, so
//   that editors can jump to the place: in the order of the text, the column a display column
//   (text_places.h) as GCC writes it; then one line per exact finding (a mark without a
//   partner, with its fixes), in the order of the text; then the file's status line as
//   "FILE: note: ...", and how many marks the exact pairing set aside, when it set any aside.
// report: the report pane's lines, then the status line, then the notices, one per line, each
//   exactly as the window shows it (the pane's text ends with an empty line, and so does this).
// json: one object per file, gathered by the caller into {"files": [...]}; findings in report
//   order, each with its code-point column and its display column, then the exact findings
//   ("no-partner") in the order of the text, each with its ranked "suggestions"; "set-aside"
//   says how many marks the exact pairing did not pair, and why.
// sarif: see sarif_format.h.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "cli/checked_text.h"
#include "cli/exact_findings.h"

namespace morv::cli {

QByteArray GnuFormat(const QString& name, const CheckedText& checked, const ExactResult& exact);

// What the window shows for the same text: the report pane's lines, each line break of a report
// line (CR LF, CR, LF, U+2029) starting a new line as it does in the pane.
QByteArray ReportFormat(const CheckedText& checked);
// The line that names the file above its report when several files are checked.
QByteArray ReportHeader(const QString& name);

QJsonObject JsonFormat(const QString& name, const CheckedText& checked, const ExactResult& exact);
QJsonObject JsonError(const QString& name, const QString& error);

}  // namespace morv::cli
