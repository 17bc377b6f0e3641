/*
 * Decides what a save will do without touching the disk, and supplies the helpers Save As needs:
 * which kinds to offer, their suffixes, what format a chosen name means, and a starting path.
 * PlanSave first tries laying the text over the user's own document. Failing that, it chooses by
 * format between refusal, a new OpenDocument file and plain text. IsPackageFile is the only
 * function here that reads a file; it supplies ShownFile::package before planning.
 */
#include "documents/save_plan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "documents/native_file_names.h"
#include "documents/odt_writer.h"

namespace morv {
namespace {

bool SamePath(const QString& a, const QString& b) {
    // Absolute paths are compared as strings, and no links are followed.
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

bool HasSuffix(const QString& path, QStringView suffix) {
    // suffix() is what follows the last dot, compared in any case, so "a.tar.ODT" counts as odt.
    return QFileInfo(path).suffix().compare(suffix, Qt::CaseInsensitive) == 0;
}

// Whether the shown document can be saved as `target` by laying the text over it: in place, or
// a package under a name that is not a flat file's (.fodt), and a flat file under one that is
// not a package's. The format is in the contents, whatever the document is called.
bool SameDocumentFormat(const ShownFile& shown, const QString& target) {
    if (SamePath(shown.path, target))
        return true;
    const bool flatName = HasSuffix(target, u"fodt");
    const bool packageName = HasSuffix(target, u"odt") || HasSuffix(target, u"docx");
    // For example, an opened package saved as copy.fodt gives false here, and so does an opened
    // flat .fodt saved as copy.odt. Any other suffix is accepted.
    return shown.package ? !flatName : !packageName;
}

}  // namespace

SavePlan PlanSave(const ShownFile& shown, const QString& path, TranscriptFormat format,
                  const QString& paneText) {
    SavePlan plan;
    plan.path = path;
    plan.format = format;
    plan.layout = shown.layout;
    if (shown.format != TranscriptFormat::PlainText)
        plan.layout.encoding = TextEncoding::Utf8;  // a document's text copy is always UTF-8
    // The user's own document, in its own format: their text laid over it.
    if (shown.format != TranscriptFormat::PlainText && format == shown.format &&
        !shown.writtenHere && SameDocumentFormat(shown, path)) {
        plan.way = SaveWay::kOverDocument;
        plan.keepsOutsideTexts = true;
        return plan;
    }
    switch (format) {
        case TranscriptFormat::Docx:
            plan.way = SaveWay::kRefused;
            plan.refusal = QStringLiteral(
                               "Не удалось сохранить файл «%1»: документ Word получается "
                               "только из документа Word.")
                               .arg(QFileInfo(path).fileName());
            break;
        case TranscriptFormat::Odt:
            plan.way = SaveWay::kOpenDocument;
            plan.odtReplacements = CountOdtReplaced(paneText);
            plan.writtenHere = true;
            break;
        case TranscriptFormat::PlainText:
            plan.way = SaveWay::kPlainText;
            // The file's own encoding is kept unless it cannot hold the text. In that case UTF-8
            // is planned, and the window asks before writing.
            if (!CanStoreIn(paneText, plan.layout.encoding)) {
                plan.askUtf8Fallback = true;
                plan.layout.encoding = TextEncoding::Utf8;
            }
            break;
    }
    return plan;
}

std::vector<SaveKindId> SaveKindsFor(const ShownFile& shown) {
    // Text with no file has no encoding of its own to keep, so UTF-8 text comes first.
    if (shown.path.isEmpty())
        return {SaveKindId::kUtf8Text, SaveKindId::kOpenDocument};
    switch (shown.format) {
        case TranscriptFormat::PlainText:
            break;
        case TranscriptFormat::Docx:
            return {SaveKindId::kWord, SaveKindId::kOpenDocument, SaveKindId::kUtf8Text};
        case TranscriptFormat::Odt:
            return {SaveKindId::kOpenDocument, SaveKindId::kUtf8Text};
    }
    // Plain text leaves the switch here: its own encoding first, then OpenDocument.
    return {SaveKindId::kText, SaveKindId::kOpenDocument};
}

QString SaveSuffix(SaveKindId kind) {
    switch (kind) {
        case SaveKindId::kWord:
            return QStringLiteral("docx");
        case SaveKindId::kOpenDocument:
            return QStringLiteral("odt");
        case SaveKindId::kText:
        case SaveKindId::kUtf8Text:
            break;
    }
    // Both text kinds share "txt"; they differ only in encoding.
    return QStringLiteral("txt");
}

TranscriptFormat FormatForSaveName(const QString& path) {
    if (HasSuffix(path, SaveSuffix(SaveKindId::kWord)))
        return TranscriptFormat::Docx;
    if (HasSuffix(path, SaveSuffix(SaveKindId::kOpenDocument)))
        return TranscriptFormat::Odt;
    return TranscriptFormat::PlainText;
}

QString SuggestedSavePath(const ShownFile& shown, const QString& suffix,
                          const QString& homeFolder) {
    if (shown.path.isEmpty())
        return QDir(homeFolder).filePath(QStringLiteral("Расшифровка.") + suffix);
    const QFileInfo file(shown.path);
    // completeBaseName keeps everything before the last dot, so "a.b.docx" becomes "a.b.txt".
    return file.dir().filePath(file.completeBaseName() + u'.' + suffix);
}

bool IsPackageFile(const QString& path) {
    QFile file;
    // Zip archives begin with the bytes "PK". A file that cannot be opened, or is shorter than two
    // bytes, gives false.
    return OpenForReading(file, path) && file.read(2) == "PK";
}

}  // namespace morv
