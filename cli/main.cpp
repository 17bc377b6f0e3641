// morv-check: the window's checks from the command line, for scripts and for editors.
//
//   morv-check [options] FILE...
//
// Files are read and checked in parallel and printed in the order given. Exit status: 0 when
// nothing was found, 1 when something was (a finding, a mark without a partner, or a pair whose
// counts differ), 2 when a file could not be read or an option was bad (a bad file is reported
// on standard error, and the other files are still checked).
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <cstdio>
#include <new>

#include "checks/pane_text.h"
#include "cli/check_options.h"
#include "cli/checked_text.h"
#include "cli/exact_findings.h"
#include "cli/fix_files.h"
#include "cli/line_ends.h"
#include "cli/lsp/language_server.h"
#include "cli/ordered_jobs.h"
#include "cli/output_formats.h"
#include "cli/parser_messages.h"
#include "cli/progress_line.h"
#include "cli/sarif_format.h"
#include "cli/transcript_input.h"
#include "documents/native_file_names.h"
#include "documents/outside_body.h"

namespace morv::cli {
namespace {

enum ExitStatus { kNothingFound = 0, kFound = 1, kTrouble = 2 };

struct FileOutput {
    QByteArray out;  // for standard output
    QByteArray err;  // for standard error
    QString error;   // the reason the file could not be read, if it could not
    int status = kNothingFound;
};

void Write(std::FILE* stream, const QByteArray& bytes) {
    if (!bytes.isEmpty())
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

// The marks the options check, which the parts of a document outside its body (notes, headers
// and footers, text boxes, comments) may hold unchecked.
QString CheckedMarksOf(const CheckInputs& checks) {
    return CheckedMarks(checks.CheckGuillemets, checks.CheckCurlyQuotes, checks.CheckParentheses,
                        checks.CheckCustomPair,
                        QStringView(checks.CustomPair.data(), qsizetype(checks.CustomPair.size())));
}

// "unchecked": the places, as PlaceKey names them; an empty list when there are none.
QJsonObject WithUncheckedPlaces(QJsonObject file, const std::vector<OutsidePlace>& places) {
    QJsonArray keys;
    for (OutsidePlace place : places)
        keys.append(PlaceKey(place));
    file.insert(QStringLiteral("unchecked"), keys);
    return file;
}

FileOutput Trouble(const QString& name, const QString& error, const CheckOptions& options) {
    FileOutput output;
    output.status = kTrouble;
    output.error = error;
    output.err =
        (QStringLiteral("morv-check: ") + name + QStringLiteral(": ") + error + u'\n').toUtf8();
    if (options.format == OutputFormat::Json && !options.quiet)
        output.out = QJsonDocument(JsonError(name, error)).toJson(QJsonDocument::Compact);
    return output;
}

FileOutput CheckOneUnguarded(const QString& name, const CheckOptions& options) {
    FileOutput output;
    // Quiet, nothing is told about the places left unchecked: they are not read at all.
    const QString marks = options.quiet ? QString() : CheckedMarksOf(options.checks);
    const InputReading reading = ReadInput(name, !marks.isEmpty());
    if (!reading.Succeeded())
        return Trouble(name, reading.Message(), options);
    const TranscriptInput& input = reading.Value();
    const QString& text = input.text;
    const std::u16string_view read(reinterpret_cast<const char16_t*>(text.utf16()),
                                   std::size_t(text.size()));
    std::u16string storage;
    std::u16string_view paneText = read;
    if (!input.inPaneForm && !HasPaneBreaksOnly(read)) {
        storage = WithPaneBreaks(read);
        paneText = storage;
    }
    const CheckedText checked = CheckText(paneText, options.checks);
    const ExactResult exact = CheckExactly(paneText, options.checks);
    // Counts that differ are a fault even when the count-based search listed nothing (a
    // closing mark that no later closing mark follows is never listed by it).
    const bool countsDiffer =
        std::any_of(checked.Counts.begin(), checked.Counts.end(),
                    [](const PairCount& count) { return count.OpenCount != count.CloseCount; });
    output.status = checked.Findings.empty() && exact.Findings.empty() && !countsDiffer
                        ? kNothingFound
                        : kFound;
    if (checked.OmittedFindings > 0) {
        const QLocale russian(QLocale::Russian);
        output.err = QStringLiteral(
                         "morv-check: %1: показаны первые %2 находок, ещё %3 не показаны "
                         "(счётчики пар учитывают все)\n")
                         .arg(name, russian.toString(qulonglong{kMaxFindings}),
                              russian.toString(qulonglong{checked.OmittedFindings}))
                         .toUtf8();
    }
    if (options.quiet)
        return output;
    const std::vector<OutsidePlace> unchecked = PlacesHoldingMarks(input.outside, marks);
    if (!unchecked.empty()) {
        output.err += (QStringLiteral("morv-check: ") + name + QStringLiteral(": ") +
                       UncheckedPlacesNote(unchecked) +
                       QStringLiteral(" (в них есть проверяемые знаки, а проверяется только "
                                      "основной текст)\n"))
                          .toUtf8();
    }
    switch (options.format) {
        case OutputFormat::Gnu:
            output.out = GnuFormat(name, checked, exact);
            break;
        case OutputFormat::Report:
            if (options.files.size() > 1)
                output.out = ReportHeader(name);
            output.out += ReportFormat(checked);
            break;
        case OutputFormat::Json: {
            QJsonObject file = WithUncheckedPlaces(JsonFormat(name, checked, exact), unchecked);
            if (checked.OmittedFindings > 0)
                file.insert(u"omittedFindings", qint64(checked.OmittedFindings));
            if (exact.OmittedFindings > 0)
                file.insert(u"omittedNoPartner", qint64(exact.OmittedFindings));
            output.out = QJsonDocument(file).toJson(QJsonDocument::Compact);
            break;
        }
        case OutputFormat::Sarif:
            output.out = SarifResults(name, checked, exact);
            break;
    }
    return output;
}

FileOutput CheckOne(const QString& name, const CheckOptions& options) {
    try {
        return CheckOneUnguarded(name, options);
    } catch (const std::bad_alloc&) {
        return Trouble(name, QStringLiteral("не хватило памяти"), options);
    }
}

int Run(const CheckOptions& options) {
    const bool json = options.format == OutputFormat::Json && !options.quiet;
    const bool sarif = options.format == OutputFormat::Sarif && !options.quiet;
    if (json)
        Write(stdout, "{\"files\":[");
    if (sarif)
        Write(stdout, SarifHead(QDir::currentPath()));
    ProgressLine progress(options.files, !options.quiet);
    // The progress line shares the terminal with standard output only when both go there.
    const bool outputOnTerminal = ::isatty(STDOUT_FILENO) == 1;
    int status = kNothingFound;
    bool resultsWritten = false;  // SARIF: whether a comma must come before the next results
    QList<SarifFileError> unread;
    RunInOrder(
        std::size_t(options.files.size()), options.jobs,
        [&](std::size_t i) {
            FileOutput output = CheckOne(options.files[qsizetype(i)], options);
            progress.FileDone(i);
            return output;
        },
        [&](std::size_t i, FileOutput&& output) {
            if (outputOnTerminal || !output.err.isEmpty())
                progress.Erase();
            if (json && i > 0)
                Write(stdout, ",");
            if (sarif && resultsWritten && !output.out.isEmpty())
                Write(stdout, ",");
            resultsWritten = resultsWritten || !output.out.isEmpty();
            Write(stdout, output.out);
            if (!output.err.isEmpty()) {
                std::fflush(stdout);  // the message stands where the file's output would
                Write(stderr, output.err);
            }
            if (!output.error.isEmpty())
                unread.append({options.files[qsizetype(i)], output.error});
            status = std::max(status, output.status);
            if (outputOnTerminal)
                std::fflush(stdout);
            if (i + 1 < std::size_t(options.files.size()))
                progress.Update();
        },
        [&] { progress.Update(); }, std::chrono::milliseconds(100));
    progress.Erase();
    if (json)
        Write(stdout, "]}\n");
    if (sarif)
        Write(stdout, SarifTail(status, unread));
    return status;
}

// --diff and --fix: the diffs on standard output in the order of the files, the summaries on
// standard error.
int RunFixes(const CheckOptions& options) {
    int status = kNothingFound;
    RunInOrder(
        std::size_t(options.files.size()), options.jobs,
        [&](std::size_t i) { return FixFile(options.files[qsizetype(i)], options); },
        [&](std::size_t, FixedFile&& fixed) {
            Write(stdout, fixed.diff);
            if (!fixed.summary.isEmpty()) {
                std::fflush(stdout);
                Write(stderr, fixed.summary);
            }
            status = std::max(status, fixed.status);
        },
        [] {}, std::chrono::milliseconds(100));
    return status;
}

}  // namespace
}  // namespace morv::cli

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    morv::RememberNativeFileNames(argc, argv);
    morv::cli::ParserMessages russian;
    QCoreApplication::installTranslator(&russian);

    const morv::cli::ParsedCommandLine parsed = morv::cli::ParseCommandLine(
        QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
    if (!parsed.options) {
        morv::cli::Write(parsed.exitStatus == 0 ? stdout : stderr, parsed.message.toUtf8());
        return parsed.exitStatus;
    }
    const morv::cli::CheckOptions& options = *parsed.options;
    if (options.lsp)
        return morv::cli::lsp::RunLanguageServer(options.checks);
    const int status =
        options.diff || options.fix ? morv::cli::RunFixes(options) : morv::cli::Run(options);
    return std::fflush(stdout) == 0 ? status : morv::cli::kTrouble;
}
