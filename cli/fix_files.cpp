/*
 * Makes the confident fixes for one file and reports them: reads and decodes the file, runs the
 * exact pairing on its pane text, chooses and applies the fixes, then judges the fixed text with
 * StatusOf. New bytes are built only when there are edits: plain text by re-encoding in the file's
 * own layout after a byte-for-byte round trip, documents by patching. The diff and the writing
 * both use those bytes. FixFile wraps the run so running out of memory becomes a per-file error
 * with status 2.
 */
#include "cli/fix_files.h"

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <new>

#include "checks/pane_text.h"
#include "cli/checked_text.h"
#include "cli/confident_fixes.h"
#include "cli/exact_findings.h"
#include "cli/finding_kinds.h"
#include "cli/transcript_input.h"
#include "cli/unified_diff.h"
#include "documents/change_author.h"
#include "documents/document_save.h"
#include "documents/file_stamp.h"
#include "documents/native_file_names.h"
#include "documents/plain_text.h"

namespace morv::cli {
namespace {

QString ToQ(std::u16string_view units) {
    // Copies the units into a new QString.
    return QStringView(units.data(), qsizetype(units.size())).toString();
}

// Borrows the QString's own UTF-16 buffer, so the view is valid only while that string lives
// unchanged.
std::u16string_view View(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), std::size_t(text.size())};
}

FixedFile Trouble(const QString& name, const QString& error) {
    FixedFile file;
    // Status 2 marks trouble, and the summary line says the file was left unchanged.
    file.status = 2;
    file.error = error;
    file.summary = (QStringLiteral("morv-check: ") + name + QStringLiteral(": ") + error +
                    QStringLiteral("; файл не изменён\n"))
                       .toUtf8();
    return file;
}

QString At(const QString& name, const TextPlace& place) {
    // Uses the display column, as the other compiler-style places in the summary do.
    return name + u':' + QString::number(place.Line) + u':' + QString::number(place.DisplayColumn);
}

// The fixed text as morv-check would judge it: 1 when anything is still found.
int StatusOf(std::u16string_view paneText, const CheckInputs& checks) {
    const CheckedText checked = CheckText(paneText, checks);
    const bool countsDiffer =
        std::any_of(checked.Counts.begin(), checked.Counts.end(),
                    [](const PairCount& count) { return count.OpenCount != count.CloseCount; });
    // The count-based check decides first; the exact analysis runs only when it finds nothing and
    // no pair's counts differ.
    if (!checked.Findings.empty() || countsDiffer)
        return 1;
    return CheckExactly(paneText, checks).Findings.empty() ? 0 : 1;
}

// How the fixes were meant, line by line, each at its mark as gnu names places.
QByteArray Summary(const QString& name, const CheckOptions& options, const ExactResult& exact,
                   const ConfidentFixes& fixes, const QString& note) {
    const QString made = options.fix ? QStringLiteral("исправлено") : QStringLiteral("исправление");
    QString out;
    std::vector<bool> fixed(exact.Findings.size(), false);
    // ChooseConfidentFixes got the findings in exact.Findings order, so edit.Finding indexes this
    // list too.
    for (const TextEdit& edit : fixes.Edits)
        fixed[edit.Finding] = true;
    for (std::size_t i = 0; i < exact.Findings.size(); ++i) {
        const PlacedExactFinding& finding = exact.Findings[i];
        if (fixed[i]) {
            // A fixed finding's fix is always Fixes.front(), the only one ChooseConfidentFixes
            // takes.
            out += At(name, finding.Place) + QStringLiteral(": ") + made + QStringLiteral(": у ") +
                   OnOneLine(std::u16string_view(&finding.Finding.Mark, 1)) +
                   QStringLiteral(" нет пары — ") + FixDescription(finding.Fixes.front(), true) +
                   u'\n';
        } else {
            out += At(name, finding.Place) + QStringLiteral(": оставлено: ") +
                   NoPartnerMessage(finding, true) + u'\n';
        }
    }
    out += QStringLiteral("morv-check: ") + name + QStringLiteral(": ") +
           (options.fix ? QStringLiteral("исправлено %1, оставлено %2")
                        : QStringLiteral("уверенных исправлений %1, оставлено %2"))
               .arg(fixes.Edits.size())
               .arg(fixes.Left.size());
    if (exact.OmittedFindings > 0)
        out +=
            QStringLiteral(" (и ещё %1 знаков без пары не рассмотрены)").arg(exact.OmittedFindings);
    if (!note.isEmpty())
        out += QStringLiteral("; ") + note;
    return (out + u'\n').toUtf8();
}

TrackedChanges ChangesFor(const CheckOptions& options) {
    TrackedChanges tracked;
    // Without trackChanges the changes stay off and carry no author or time.
    if (options.trackChanges) {
        tracked.on = true;
        tracked.author = UserNameForChanges();
        tracked.time = QDateTime::currentDateTimeUtc();
    }
    return tracked;
}

// The file's new bytes, or why they cannot be had without changing more than the fixes.
using NewBytes = Outcome<QByteArray, QString>;

NewBytes PlainTextBytes(const Transcript& transcript, const QByteArray& bytes, bool inPaneForm,
                        const QString& fixed) {
    // Checked first: an undecodable line means rewriting would change bytes no fix touched; the
    // first such line is named.
    if (!transcript.undecodableLines.isEmpty()) {
        return Failure{QStringLiteral("в файле есть байты, которые не читаются в его кодировке "
                                      "(строка %1)")
                           .arg(transcript.undecodableLines.first())};
    }
    const std::optional<QByteArray> again = EncodePlainText(transcript.text, transcript.layout);
    // The text must be the pane text itself (AsPaneText made no copy) and must encode back to the
    // very bytes read, so the file stays byte for byte the same outside the fixes.
    if (!inPaneForm || !again || *again != bytes) {
        return Failure{
            QStringLiteral("текст файла не записывается обратно байт в байт (знаки, "
                           "которых в тексте быть не может)")};
    }
    std::optional<QByteArray> written = EncodePlainText(fixed, transcript.layout);
    if (!written) {
        return Failure{QStringLiteral("в кодировке %1 нет знака, который нужно вставить")
                           .arg(EncodingName(transcript.layout.encoding))};
    }
    // Decoding the new bytes must give exactly the fixed text, or the written file would not hold
    // what the fixes meant.
    if (DecodePlainText(*written, transcript.layout.encoding).text != fixed)
        return Failure{QStringLiteral("исправленный текст не читается обратно в точности")};
    return std::move(*written);
}

FixedFile FixUnguarded(const QString& name, const CheckOptions& options) {
    if (IsStandardInput(name))
        return Trouble(name, QStringLiteral("исправляются только файлы, не стандартный ввод"));
    const TranscriptFileReading file = ReadTranscriptFile(name);
    if (!file.Succeeded())
        return Trouble(name, file.Message());
    const QByteArray& bytes = file.Value().bytes;
    TranscriptReading reading = ReadTranscriptBytes(TranscriptFileName(name), bytes);
    if (!reading.Succeeded())
        return Trouble(name, reading.Message());
    const Transcript& transcript = reading.Value();

    std::u16string storage;
    const std::u16string_view pane = AsPaneText(View(transcript.text), storage);
    const ExactResult exact = CheckExactly(pane, options.checks);
    std::vector<const ExactFinding*> findings;
    for (const PlacedExactFinding& placed : exact.Findings)
        findings.push_back(&placed.Finding);
    const ConfidentFixes fixes = ChooseConfidentFixes(findings);
    const std::u16string fixedUnits = ApplyEdits(pane, fixes.Edits);
    const QString fixed = ToQ(fixedUnits);

    FixedFile result;
    // Judges the fixed text whether or not anything gets written; any later Trouble return
    // replaces it with 2.
    result.status = StatusOf(fixedUnits, options.checks);
    QString note;  // why the diff leaves the fixes of this file out
    if (!fixes.Edits.empty()) {
        // Starts as a failure with an empty message; each branch below replaces it.
        NewBytes newBytes = Failure{QString()};
        if (transcript.format == TranscriptFormat::PlainText) {
            newBytes = PlainTextBytes(transcript, bytes,
                                      pane.data() == View(transcript.text).data(), fixed);
        } else if (!transcript.saveAsOnlyReason.isEmpty()) {
            newBytes = Failure{transcript.saveAsOnlyReason};
        } else if (options.fix) {
            const DocumentPatching patched = PatchDocumentBytes(bytes, fixed, ChangesFor(options));
            if (patched.Succeeded())
                newBytes = patched.Value().bytes;
            else
                newBytes = Failure{patched.Message()};
        } else {
            // Empty bytes suffice: without --fix a document's new bytes would serve only the diff,
            // and documents stay out of it.
            newBytes = QByteArray();  // a document is patched only when it is to be written
        }
        if (!newBytes.Succeeded())
            return Trouble(name, newBytes.Message());
        // The system's own name goes into the diff, falling back to Qt's file-name encoding.
        const QByteArray systemName = NativeFileName(name).value_or(QFile::encodeName(name));
        if (options.diff) {
            const TextEncoding encoding = transcript.layout.encoding;
            if (transcript.format != TranscriptFormat::PlainText) {
                note = QStringLiteral("документ в diff не входит");
            } else if (encoding == TextEncoding::Utf16LE || encoding == TextEncoding::Utf16BE) {
                note = QStringLiteral("файл в UTF-16 в diff не входит");
            } else {
                result.diff = UnifiedDiff(systemName, bytes, newBytes.Value());
            }
        }
        if (options.fix) {
            // The write needs a valid modification time from the read; without one the file is
            // refused before any change check.
            if (!file.Value().modified.isValid()) {
                return Trouble(name, QStringLiteral("имя файла не в кодировке UTF-8, и "
                                                    "morv-check не может записать его на место"));
            }
            // The stamp of the bytes read is compared with the file on disk just before saving, so
            // an edit made during the check is not overwritten.
            if (ChangedSince(StampOfRead(bytes, file.Value().modified), name))
                return Trouble(name, QStringLiteral("файл изменился, пока его проверяли"));
            const TranscriptSaving saved = SaveTranscriptBytes(name, newBytes.Value());
            if (!saved.Succeeded())
                return Trouble(name, saved.Message());
        }
    }
    if (!options.quiet)
        result.summary = Summary(name, options, exact, fixes, note);
    return result;
}

}  // namespace

FixedFile FixFile(const QString& name, const CheckOptions& options) {
    try {
        return FixUnguarded(name, options);
    } catch (const std::bad_alloc&) {
        return Trouble(name, QStringLiteral("не хватило памяти"));
    }
}

}  // namespace morv::cli
