/*
 * Saves the pane's text into the document it came from. PatchFile reads the source in pieces, and
 * PatchDocumentBytes patches the main text part (of a zip package, or a flat OpenDocument file as
 * a whole), packs the package again and has Verified read the result back against the pane's text.
 * The public savers then write the bytes with SaveTranscriptBytes. Progress is one scale ending at
 * kWholeWork, and each step is handed StepOf for its share between two marks. Stopped outcomes
 * pass through every step unchanged.
 */
#include "documents/document_save.h"

#include <QFile>
#include <QFileInfo>

#include "documents/docx_package.h"
#include "documents/native_file_names.h"
#include "documents/package_rewrite.h"
#include "documents/piecewise_read.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

// How a patch shares the work: the main part unpacked, laid over, packed again, read back.
constexpr qint64 kUnpacked = 100;
// Marks on the scale of one patch, rising toward kWholeWork; the read-back takes the share after
// kPacked.
constexpr qint64 kPatched = 300;
constexpr qint64 kPacked = 550;

DocumentPatching Failed(QString why) {
    return Failure{std::move(why)};
}

// A patched document is read back before it may replace the old one: a patch that broke the
// XML or lost an edit must not cost the user the document.
DocumentPatching Verified(DocumentPatching patched, const QString& paneText,
                          const KeepGoing& keepGoing) {
    // Failures and unchanged documents pass through without a read-back, since nothing will be
    // written for them.
    if (!patched.Succeeded() || !patched.Value().changed)
        return patched;
    // The new bytes are read from memory alone, as a transcript file would be, with the remaining
    // share of keepGoing.
    const TranscriptReading reading =
        ReadTranscriptBytes(QString(), patched.Value().bytes, std::nullopt, keepGoing);
    if (reading.IsStopped())
        return Stopped{};
    // A read-back that fails or gives text other than paneText refuses the patch with a message
    // for the user.
    if (!reading.Succeeded() || reading.Value().text != paneText)
        return Failed(QStringLiteral("правку не удалось перенести в документ без потерь"));
    return patched;
}

// An unchanged patch returns the original bytes, so the caller always holds a whole document.
DocumentPatching FromPatch(const TextPatch& patch, const QByteArray& bytes) {
    if (!patch.Succeeded())
        return patch.PassOn<PatchedDocument>();
    const PatchedPart& part = patch.Value();
    return PatchedDocument{part.changed, part.changed ? part.xml : bytes};
}

DocumentPatching PatchUnverified(const QByteArray& bytes, const QString& paneText,
                                 const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    if (!LooksLikeZip(bytes)) {
        // A flat OpenDocument file is its own content part.
        if (!GoOn(keepGoing, kUnpacked, kWholeWork))
            return Stopped{};
        return FromPatch(PatchDocumentText(DocumentKind::Odt, bytes, paneText, tracked), bytes);
    }
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
    if (!archive)
        return Failed(QStringLiteral("архив документа повреждён"));
    // A package with a mimetype entry or a content.xml is taken as OpenDocument; any other package
    // is taken as Word, with the main part that MainDocumentPart names.
    const bool odt = archive->Has("mimetype") || archive->Has("content.xml");
    const QByteArray part = odt ? QByteArrayLiteral("content.xml") : MainDocumentPart(*archive);
    // A part stored under the same name more than once is refused rather than patching one copy
    // and leaving the other.
    if (archive->Count(part.constData()) > 1)
        return Failed(QStringLiteral("текст документа записан в нём дважды"));
    const ZipEntry entry =
        archive->Read(part.constData(), kUnpackedLimit, StepOf(keepGoing, 0, kUnpacked));
    if (entry.IsStopped())
        return Stopped{};
    if (!entry.Succeeded())
        return Failed(QStringLiteral("текст документа не прочитать"));
    const TextPatch patch = PatchDocumentText(odt ? DocumentKind::Odt : DocumentKind::Docx,
                                              entry.Value(), paneText, tracked);
    if (!patch.Succeeded())
        return patch.PassOn<PatchedDocument>();
    // When the text is already the same, the package is not packed again and the bytes are
    // returned as they were.
    if (!patch.Value().changed)
        return PatchedDocument{false, bytes};
    if (!GoOn(keepGoing, kPatched, kWholeWork))
        return Stopped{};
    NewZip packed = ReplacePackageEntry(bytes, part.constData(), patch.Value().xml,
                                        StepOf(keepGoing, kPatched, kPacked));
    // The stop question is asked after packing as well, so a stop at that point is honoured before
    // the read-back.
    if (!GoOn(keepGoing, kPacked, kWholeWork) || packed.IsStopped())
        return Stopped{};
    if (!packed.Succeeded())
        return Failed(QStringLiteral("не удалось собрать архив документа"));
    return PatchedDocument{true, std::move(packed).Value()};
}

}  // namespace

DocumentPatching PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
                                    const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    // The read-back runs from kPacked to kWholeWork on the same scale as the patch.
    return Verified(PatchUnverified(bytes, paneText, tracked, keepGoing), paneText,
                    StepOf(keepGoing, kPacked, kWholeWork));
}

namespace {

// The file read, patched and written take these parts of a save.
constexpr qint64 kFileRead = 150;
constexpr qint64 kFilePatched = 700;

// The document at `source` with `paneText` laid over it, to be saved as `target`; a failure
// says so in the user's words.
DocumentPatching PatchFile(const QString& source, const QString& target, const QString& paneText,
                           const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    // Messages name the target, the file the user is saving to, while a read failure also names
    // the source.
    const QString name = QFileInfo(target).fileName();
    QFile file;
    QString why;
    // A name that is not UTF-8 is read by its own bytes, as it was opened.
    const PiecesRead read =
        OpenForReading(file, source, &why)
            ? ReadInPieces(file, file.size(), kUnpackedLimit, StepOf(keepGoing, 0, kFileRead))
            : PiecesRead(Failure{PieceFault::kFailed});
    if (read.IsStopped())
        return Stopped{};
    if (read.Failed()) {
        return Failed(
            QStringLiteral("Не удалось сохранить файл «%1»: не прочитать документ «%2» (%3).")
                .arg(name, QFileInfo(source).fileName(), why.isEmpty() ? file.errorString() : why));
    }
    DocumentPatching patched = PatchDocumentBytes(read.Value(), paneText, tracked,
                                                  StepOf(keepGoing, kFileRead, kFilePatched));
    // Only a Failure is rewrapped in the save's wording; Stopped passes through unchanged.
    if (patched.Failed()) {
        return Failed(QStringLiteral("Не удалось сохранить файл «%1» как документ: %2. Сохраните "
                                     "текст в другом формате (Сохранить как…).")
                          .arg(name, patched.Message()));
    }
    return patched;
}

}  // namespace

InPlaceSaving SaveDocumentInPlace(const QString& path, const QString& paneText,
                                  const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    const DocumentPatching patched = PatchFile(path, path, paneText, tracked, keepGoing);
    if (!patched.Succeeded())
        return patched.PassOn<bool>();
    // An unchanged document is not written, and the result says so with false.
    if (!patched.Value().changed)
        return false;
    const TranscriptSaving saved = SaveTranscriptBytes(path, patched.Value().bytes,
                                                       StepOf(keepGoing, kFilePatched, kWholeWork));
    if (!saved.Succeeded())
        return saved.PassOn<bool>();
    return true;
}

TranscriptSaving SaveDocumentCopy(const QString& source, const QString& target,
                                  const QString& paneText, const TrackedChanges& tracked,
                                  const KeepGoing& keepGoing) {
    const DocumentPatching patched = PatchFile(source, target, paneText, tracked, keepGoing);
    if (!patched.Succeeded())
        return patched.PassOn<void>();
    return SaveTranscriptBytes(target, patched.Value().bytes,
                               StepOf(keepGoing, kFilePatched, kWholeWork));
}

TranscriptSaving SaveOverDocument(const QString& source, const QString& target,
                                  const QString& paneText, const TrackedChanges& tracked,
                                  const KeepGoing& keepGoing) {
    // The same file is recognised only by equal absolute paths; in that case the save is made in
    // place and a document already holding this text is left unwritten.
    if (QFileInfo(source).absoluteFilePath() == QFileInfo(target).absoluteFilePath()) {
        const InPlaceSaving saved = SaveDocumentInPlace(target, paneText, tracked, keepGoing);
        if (!saved.Succeeded())
            return saved.PassOn<void>();
        return {};
    }
    return SaveDocumentCopy(source, target, paneText, tracked, keepGoing);
}

}  // namespace morv
