#include "documents/document_save.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "documents/package_rewrite.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

constexpr qint64 kSmallPartLimit = 1 << 20;

// Where the package's relationships put its main document; Word's usual place when they do
// not say.
QByteArray MainDocumentPart(const ZipArchive& archive) {
    const ZipEntry rels = archive.Read("_rels/.rels", kSmallPartLimit);
    QXmlStreamReader xml(rels.bytes);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QStringLiteral("Type")).endsWith(u"/officeDocument")) {
            QString target = attributes.value(QStringLiteral("Target")).toString();
            while (target.startsWith(u'/'))
                target.remove(0, 1);
            if (!target.isEmpty())
                return target.toUtf8();
        }
    }
    return QByteArrayLiteral("word/document.xml");
}

PatchedDocument Failed(QString why) {
    PatchedDocument result;
    result.failure = std::move(why);
    return result;
}

PatchedDocument FromPatch(const TextPatch& patch, const QByteArray& bytes) {
    if (!patch.ok)
        return Failed(patch.failure);
    PatchedDocument result;
    result.changed = patch.changed;
    result.bytes = patch.changed ? patch.xml : bytes;
    return result;
}

}  // namespace

PatchedDocument PatchDocumentBytes(const QByteArray& bytes, const QString& paneText,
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
