#include "documents/document_save.h"

#include <QFile>
#include <QFileInfo>

#include "documents/docx_package.h"
#include "documents/package_rewrite.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

PatchedDocument Failed(QString why) {
    PatchedDocument result;
    result.failure = std::move(why);
    return result;
}

// A patched document is read back before it may replace the old one: a patch that broke the
// XML or lost an edit must not cost the user the document.
PatchedDocument Verified(PatchedDocument patched, const QString& paneText) {
    if (!patched.changed)
        return patched;
    const TranscriptReading reading = ReadTranscriptBytes(QString(), patched.bytes);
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
                                const TrackedChanges& tracked) {
    if (!LooksLikeZip(bytes)) {
        // A flat OpenDocument file is its own content part.
        return FromPatch(PatchDocumentText(DocumentKind::Odt, bytes, paneText, tracked), bytes);
    }
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(bytes);
    if (!archive)
        return Failed(QStringLiteral("архив документа повреждён"));
    const bool odt = archive->Has("mimetype") || archive->Has("content.xml");
    const QByteArray part = odt ? QByteArrayLiteral("content.xml") : MainDocumentPart(*archive);
    const ZipEntry entry = archive->Read(part.constData());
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
    result.bytes = ReplacePackageEntry(bytes, part.constData(), patch.xml);
    if (result.bytes.isEmpty())
        return Failed(QStringLiteral("не удалось собрать архив документа"));
    result.changed = true;
    return result;
}

}  // namespace

PatchedDocument PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
                                   const TrackedChanges& tracked) {
    return Verified(PatchUnverified(bytes, paneText, tracked), paneText);
}

namespace {

// The document at `source` with `paneText` laid over it; `error` says why not.
PatchedDocument PatchFile(const QString& source, const QString& target, const QString& paneText,
                          const TrackedChanges& tracked, QString& error) {
    const QString name = QFileInfo(target).fileName();
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Не удалось сохранить файл «%1»: не прочитать документ «%2» (%3).")
                    .arg(name, QFileInfo(source).fileName(), file.errorString());
        return {};
    }
    const QByteArray bytes = file.readAll();
    const PatchedDocument patched = PatchDocumentBytes(bytes, paneText, tracked);
    if (!patched.failure.isEmpty()) {
        error = QStringLiteral(
                    "Не удалось сохранить файл «%1» как документ: %2. Сохраните "
                    "текст в другом формате (Сохранить как…).")
                    .arg(name, patched.failure);
    }
    return patched;
}

}  // namespace

DocumentSave SaveDocumentInPlace(const QString& path, const QString& paneText,
                                 const TrackedChanges& tracked) {
    DocumentSave save;
    const PatchedDocument patched = PatchFile(path, path, paneText, tracked, save.error);
    if (!save.error.isEmpty() || !patched.changed)
        return save;
    save.error = SaveTranscriptBytes(path, patched.bytes);
    save.written = save.error.isEmpty();
    return save;
}

QString SaveDocumentCopy(const QString& source, const QString& target, const QString& paneText,
                         const TrackedChanges& tracked) {
    QString error;
    const PatchedDocument patched = PatchFile(source, target, paneText, tracked, error);
    return error.isEmpty() ? SaveTranscriptBytes(target, patched.bytes) : error;
}

}  // namespace morv
