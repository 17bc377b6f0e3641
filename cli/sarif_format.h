// morv-check's findings as a SARIF 2.1.0 log, the format code-review tools and editors read
// static analysis results in: one run of morv-check, a rule for each kind of finding (with its
// Russian description), a result for each finding, located by line and column (code points,
// from 1) and a region that covers the mark. A mark without a partner (the exact pairing's
// "no-partner") carries its fixes in rank order, each one replacement: an empty region and the
// mark to insert there, or the mark's own region and nothing. Files that could not be read
// become error notifications of the run's invocation. Qt Core only.
//
// Findings a user has marked "not an error" would go into "suppressions"; nothing marks them
// yet, so no result carries any.
//
// The log is written in pieces, so that files are printed as they are checked:
//   SarifHead(), then the result pieces of every file joined by commas, then SarifTail().
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "cli/checked_text.h"
#include "cli/exact_findings.h"

namespace morv::cli {

// Everything up to the run's results. Relative file names are resolved against
// `workingDirectory` (the run's %SRCROOT%).
QByteArray SarifHead(const QString& workingDirectory);

// The file's results in the order of the text (on one mark, the count-based finding first),
// separated by commas; empty without findings.
QByteArray SarifResults(const QString& name, const CheckedText& checked, const ExactResult& exact);

struct SarifFileError {
    QString name;
    QString error;
};

// The rest of the log: the invocation with its exit status and a notification for each file
// that could not be read.
QByteArray SarifTail(int exitStatus, const QList<SarifFileError>& errors);

}  // namespace morv::cli
