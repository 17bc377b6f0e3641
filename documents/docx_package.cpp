/*
 * Finds the path of a Word package's main document part by scanning the package relationships for
 * a Relationship whose Type ends in /officeDocument. It returns that relationship's Target with
 * leading slashes removed, or word/document.xml when no relationship gives one.
 */
#include "documents/docx_package.h"

#include <QXmlStreamReader>

#include "documents/zip_archive.h"

namespace morv {

QByteArray MainDocumentPart(const ZipArchive& archive) {
    // Reads at most 1 << 20 bytes (1 MiB) of the relationships part.
    constexpr qint64 kRelationshipsLimit = 1 << 20;
    const ZipEntry rels = archive.Read("_rels/.rels", kRelationshipsLimit);
    QXmlStreamReader xml(rels.ValueOr({}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QStringLiteral("Type")).endsWith(u"/officeDocument")) {
            QString target = attributes.value(QStringLiteral("Target")).toString();
            // A target given from the package root, as "/word/document.xml", becomes the archive
            // entry name "word/document.xml".
            while (target.startsWith(u'/'))
                target.remove(0, 1);
            // An empty or all-slash target falls through to the next relationship.
            if (!target.isEmpty())
                return target.toUtf8();
        }
    }
    return QByteArrayLiteral("word/document.xml");
}

}  // namespace morv
