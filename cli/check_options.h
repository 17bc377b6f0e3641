// morv-check's command line: which checks, with which values, in which format, on which files.
//
// Every check option defaults to what the window would use: the values of Morv.ini (see
// settings_lookup.h, or --settings PATH), and without one the window's own defaults. Values are
// held to the window's ranges; anything the window could not hold is refused.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "checks/check_run.h"

namespace morv::cli {

enum class OutputFormat { Gnu, Report, Json, Sarif };

struct CheckOptions {
    CheckInputs checks;  // SourceText unused: each file brings its own
    OutputFormat format = OutputFormat::Gnu;
    int jobs = 1;
    bool quiet = false;
    bool lsp = false;           // a language server on standard input and output; no files
    bool diff = false;          // the confident fixes as a unified diff instead of the findings
    bool fix = false;           // the confident fixes written into the files
    bool trackChanges = false;  // with fix: as tracked changes in .docx and .odt
    QStringList files;          // "-" is standard input
};

// The check options, by their names on the command line, in the order they are applied.
inline const QStringList kCheckOptionNames = {QStringLiteral("checks"), QStringLiteral("excerpt"),
                                              QStringLiteral("skip"), QStringLiteral("separator"),
                                              QStringLiteral("pair")};

// Sets the check option `name` (one of kCheckOptionNames) to `value`, given as text as on the
// command line, within the window's ranges. Empty when taken; otherwise the message of the
// refusal, and `checks` as it was for that option.
QString ApplyCheckOption(const QString& name, const QString& value, CheckInputs& checks);

// Either options to run with, or what to print and the exit status to end with (--help and
// --version print on standard output and end with 0; a bad option prints on standard error
// and ends with 2).
struct ParsedCommandLine {
    std::optional<CheckOptions> options;
    QString message;
    int exitStatus = 0;
};

// `arguments` as QCoreApplication::arguments() gives them; `programPath` is the running
// morv-check's own file, beside which Morv.ini is looked for first.
ParsedCommandLine ParseCommandLine(const QStringList& arguments, const QString& programPath);

QString HelpText(int defaultJobs);

}  // namespace morv::cli
