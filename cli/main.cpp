// morv-check: the window's checks from the command line, for scripts and for editors.
//
//   morv-check [options] FILE...
//
// Files are read and checked in parallel and printed in the order given. Exit status: 0 when
// nothing was found, 1 when something was, 2 when a file could not be read or an option was
// bad (a bad file is reported on standard error, and the other files are still checked).
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <cstdio>
#include <new>

#include "checks/pane_text.h"
#include "cli/check_options.h"
#include "cli/checked_text.h"
#include "cli/ordered_jobs.h"
#include "cli/output_formats.h"
#include "cli/parser_messages.h"
#include "cli/transcript_input.h"
#include "documents/native_file_names.h"

namespace morv::cli {
namespace {

enum ExitStatus { kNothingFound = 0, kFound = 1, kTrouble = 2 };

struct FileOutput {
    QByteArray out;  // for standard output
    QByteArray err;  // for standard error
    int status = kNothingFound;
};

void Write(std::FILE* stream, const QByteArray& bytes) {
    if (!bytes.isEmpty())
        std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
}

FileOutput Trouble(const QString& name, const QString& error, const CheckOptions& options) {
    FileOutput output;
    output.status = kTrouble;
    output.err =
        (QStringLiteral("morv-check: ") + name + QStringLiteral(": ") + error + u'\n').toUtf8();
    if (options.format == OutputFormat::Json && !options.quiet)
        output.out = QJsonDocument(JsonError(name, error)).toJson(QJsonDocument::Compact);
    return output;
}

FileOutput CheckOneUnguarded(const QString& name, const CheckOptions& options) {
    FileOutput output;
    const TranscriptInput input = ReadInput(name);
    if (!input.text)
        return Trouble(name, input.error, options);
    const QString& text = *input.text;
    std::u16string storage;
    const std::u16string_view paneText = AsPaneText(
        {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())}, storage);
    const CheckedText checked = CheckText(paneText, options.checks);
    output.status = checked.Findings.empty() ? kNothingFound : kFound;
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
    switch (options.format) {
        case OutputFormat::Gnu:
            output.out = GnuFormat(name, checked);
            break;
        case OutputFormat::Report:
            if (options.files.size() > 1)
                output.out = ReportHeader(name);
            output.out += ReportFormat(checked);
            break;
        case OutputFormat::Json: {
            QJsonObject file = JsonFormat(name, checked);
            if (checked.OmittedFindings > 0)
                file.insert(u"omittedFindings", qint64(checked.OmittedFindings));
            output.out = QJsonDocument(file).toJson(QJsonDocument::Compact);
            break;
        }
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
    if (json)
        Write(stdout, "{\"files\":[");
    int status = kNothingFound;
    RunInOrder(
        std::size_t(options.files.size()), options.jobs,
        [&](std::size_t i) { return CheckOne(options.files[qsizetype(i)], options); },
        [&](std::size_t i, FileOutput&& output) {
            if (json && i > 0)
                Write(stdout, ",");
            Write(stdout, output.out);
            if (!output.err.isEmpty()) {
                std::fflush(stdout);  // the message stands where the file's output would
                Write(stderr, output.err);
            }
            status = std::max(status, output.status);
        });
    if (json)
        Write(stdout, "]}\n");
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
    const int status = morv::cli::Run(*parsed.options);
    return std::fflush(stdout) == 0 ? status : morv::cli::kTrouble;
}
