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

DocumentSave SaveDocumentInPlace(const QString& path, const QString& paneText,
                                 const TrackedChanges& tracked) {
    DocumentSave save;
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        save.error =
            QStringLiteral("Не удалось сохранить файл «%1»: %2.").arg(name, file.errorString());
        return save;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    const PatchedDocument patched = PatchDocumentBytes(bytes, paneText, tracked);
    if (!patched.failure.isEmpty()) {
        save.error = QStringLiteral(
                         "Не удалось сохранить файл «%1» на место: %2. Сохраните "
                         "текст как новый файл (Сохранить как…).")
                         .arg(name, patched.failure);
        return save;
    }
    if (!patched.changed)
        return save;
    save.error = SaveTranscriptBytes(path, patched.bytes);
    save.written = save.error.isEmpty();
    return save;
}

}  // namespace morv
