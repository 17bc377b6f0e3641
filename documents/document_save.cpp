#include "documents/document_save.h"

#include <QFile>
#include <QFileInfo>

#include "documents/docx_package.h"
#include "documents/package_rewrite.h"
#include "documents/piecewise_read.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

// How a patch shares the work: the main part unpacked, laid over, packed again, read back.
constexpr qint64 kUnpacked = 100;
constexpr qint64 kPatched = 300;
constexpr qint64 kPacked = 550;

PatchedDocument Failed(QString why) {
    PatchedDocument result;
    result.failure = std::move(why);
    return result;
}

PatchedDocument Stopped() {
    PatchedDocument result;
    result.stopped = true;
    return result;
}

// A patched document is read back before it may replace the old one: a patch that broke the
// XML or lost an edit must not cost the user the document.
PatchedDocument Verified(PatchedDocument patched, const QString& paneText,
                         const KeepGoing& keepGoing) {
    if (!patched.changed || patched.stopped)
        return patched;
    const TranscriptReading reading =
        ReadTranscriptBytes(QString(), patched.bytes, std::nullopt, keepGoing);
    if (reading.stopped)
        return Stopped();
    if (!reading.transcript || reading.transcript->text != paneText)
        return Failed(QStringLiteral("правку не удалось перенести в документ без потерь"));
    return patched;
}

PatchedDocument FromPatch(const TextPatch& patch, const QByteArray& bytes) {
    if (!patch.ok)
        return Failed(patch.failure);
    PatchedDocument result;
    result.changed = patch.changed;
    result.bytes = patch.changed ? patch.xml : bytes;
    return result;
}

PatchedDocument PatchUnverified(const QByteArray& bytes, const QString& paneText,
                                const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    if (!LooksLikeZip(bytes)) {
        // A flat OpenDocument file is its own content part.
        if (!GoOn(keepGoing, kUnpacked, kWholeWork))
            return Stopped();
        return FromPatch(PatchDocumentText(DocumentKind::Odt, bytes, paneText, tracked), bytes);
    }
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
    if (!archive)
        return Failed(QStringLiteral("архив документа повреждён"));
    const bool odt = archive->Has("mimetype") || archive->Has("content.xml");
    const QByteArray part = odt ? QByteArrayLiteral("content.xml") : MainDocumentPart(*archive);
    const ZipEntry entry =
        archive->Read(part.constData(), kUnpackedLimit, StepOf(keepGoing, 0, kUnpacked));
    if (entry.status == ZipReadStatus::kStopped)
        return Stopped();
    if (entry.status != ZipReadStatus::kRead)
        return Failed(QStringLiteral("текст документа не прочитать"));
    const TextPatch patch = PatchDocumentText(odt ? DocumentKind::Odt : DocumentKind::Docx,
                                              entry.bytes, paneText, tracked);
    if (!patch.ok)
        return Failed(patch.failure);
    PatchedDocument result;
    if (!patch.changed) {
        result.bytes = bytes;
        return result;
    }
    if (!GoOn(keepGoing, kPatched, kWholeWork))
        return Stopped();
    result.bytes = ReplacePackageEntry(bytes, part.constData(), patch.xml,
                                       StepOf(keepGoing, kPatched, kPacked));
    if (!GoOn(keepGoing, kPacked, kWholeWork))
        return Stopped();  // also when libzip gave up because of it
    if (result.bytes.isEmpty())
        return Failed(QStringLiteral("не удалось собрать архив документа"));
    result.changed = true;
    return result;
}

}  // namespace

PatchedDocument PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
                                   const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    return Verified(PatchUnverified(bytes, paneText, tracked, keepGoing), paneText,
                    StepOf(keepGoing, kPacked, kWholeWork));
}

namespace {

// The file read, patched and written take these parts of a save.
constexpr qint64 kFileRead = 150;
constexpr qint64 kFilePatched = 700;

// The document at `source` with `paneText` laid over it; `error` says why not.
PatchedDocument PatchFile(const QString& source, const QString& target, const QString& paneText,
                          const TrackedChanges& tracked, const KeepGoing& keepGoing,
                          QString& error) {
    const QString name = QFileInfo(target).fileName();
    QFile file(source);
    QByteArray bytes;
    const bool opened = file.open(QIODevice::ReadOnly);
    switch (opened ? ReadInPieces(file, file.size(), kUnpackedLimit,
                                  StepOf(keepGoing, 0, kFileRead), bytes)
                   : PiecewiseRead::kFailed) {
        case PiecewiseRead::kRead:
            break;
        case PiecewiseRead::kStopped:
            error = SaveStoppedMessage(target);
            return Stopped();
        case PiecewiseRead::kFailed:
        case PiecewiseRead::kTooBig:
            error =
                QStringLiteral("Не удалось сохранить файл «%1»: не прочитать документ «%2» (%3).")
                    .arg(name, QFileInfo(source).fileName(), file.errorString());
            return {};
    }
    PatchedDocument patched =
        PatchDocumentBytes(bytes, paneText, tracked, StepOf(keepGoing, kFileRead, kFilePatched));
    if (patched.stopped) {
        error = SaveStoppedMessage(target);
    } else if (!patched.failure.isEmpty()) {
        error = QStringLiteral(
                    "Не удалось сохранить файл «%1» как документ: %2. Сохраните "
                    "текст в другом формате (Сохранить как…).")
                    .arg(name, patched.failure);
    }
    return patched;
}

}  // namespace

DocumentSave SaveDocumentInPlace(const QString& path, const QString& paneText,
                                 const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    DocumentSave save;
    const PatchedDocument patched = PatchFile(path, path, paneText, tracked, keepGoing, save.error);
    save.stopped = patched.stopped;
    if (!save.error.isEmpty() || !patched.changed)
        return save;
    save.error =
        SaveTranscriptBytes(path, patched.bytes, StepOf(keepGoing, kFilePatched, kWholeWork));
    save.stopped = save.error == SaveStoppedMessage(path);
    save.written = save.error.isEmpty();
    return save;
}

QString SaveDocumentCopy(const QString& source, const QString& target, const QString& paneText,
                         const TrackedChanges& tracked, const KeepGoing& keepGoing) {
    QString error;
    const PatchedDocument patched = PatchFile(source, target, paneText, tracked, keepGoing, error);
    return error.isEmpty() ? SaveTranscriptBytes(target, patched.bytes,
                                                 StepOf(keepGoing, kFilePatched, kWholeWork))
                           : error;
}

}  // namespace morv
