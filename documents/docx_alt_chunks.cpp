/*
 * Reads the body of a Word document that contains altChunk elements, streaming the main part once.
 * The body's own top-level blocks are copied into a Segment, a stand-alone document. At each
 * altChunk the segment so far is read with ReadDocxBody and its text appended, then the chunk's
 * HTML text is appended, and a last segment is taken after the stream ends. Relationships maps
 * each chunk's id to a part path in the package. Any failure gives nullopt, leaving the part to
 * the plain body reader.
 */
#include "documents/docx_alt_chunks.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <memory>

#include "documents/html_paragraphs.h"
#include "documents/web_archive.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

constexpr QStringView kWordMl = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView kStrictWordMl = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QStringView kRelationships =
    u"http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr QStringView kStrictRelationships =
    u"http://purl.oclc.org/ooxml/officeDocument/relationships";

bool IsWordMl(QStringView ns) {
    return ns == kWordMl || ns == kStrictWordMl;
}

// "word/document.xml" -> "word/"
QString FolderOf(const QByteArray& part) {
    // With no slash, lastIndexOf gives -1 and left(0) an empty folder: "document.xml" gives "".
    const QString name = QString::fromUtf8(part);
    return name.left(name.lastIndexOf(u'/') + 1);
}

// Relationship id -> target part name, for the main part's relationships.
QHash<QString, QString> Relationships(const ZipArchive& archive, const QByteArray& mainPart) {
    const QString folder = FolderOf(mainPart);
    // Example: "word/document.xml" gives "word/_rels/document.xml.rels".
    const QString relsName = folder + QStringLiteral("_rels/") +
                             QString::fromUtf8(mainPart).mid(folder.size()) +
                             QStringLiteral(".rels");
    QHash<QString, QString> targets;
    // The relationships part is read up to 1 MiB (1 << 20); a failed read gives empty bytes and so
    // an empty map.
    QXmlStreamReader xml(archive.Read(relsName.toUtf8().constData(), 1 << 20).ValueOr({}));
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"Relationship")
            continue;
        const QXmlStreamAttributes attributes = xml.attributes();
        if (attributes.value(QStringLiteral("TargetMode")) == u"External")
            continue;
        QString target = attributes.value(QStringLiteral("Target")).toString();
        // A leading slash names a path from the package root; anything else is taken from the main
        // part's folder. From "word/", "../media/x.htm" resolves to "media/x.htm".
        target = target.startsWith(u'/') ? target.mid(1) : folder + target;
        QStringList resolved;  // "../media/x" and "./x" as a path in the package
        for (const QString& step : target.split(u'/')) {
            if (step == u"..")
                resolved.removeLast();
            else if (step != u"." && !step.isEmpty())
                resolved << step;
        }
        // A repeated Id keeps the last target met, since insert replaces the earlier one.
        targets.insert(attributes.value(QStringLiteral("Id")).toString(), resolved.join(u'/'));
    }
    return targets;
}

// The chunk's paragraphs when it is an HTML page or a web archive of one; empty otherwise.
QString ChunkText(const ZipArchive& archive, const QString& part) {
    const ZipEntry chunk = archive.Read(part.toUtf8().constData());
    const QByteArray bytes = chunk.ValueOr({});
    // A web archive is checked first, and its page's text is used only when a page is found in it.
    if (chunk.Succeeded() && LooksLikeWebArchive(bytes)) {
        const std::optional<QByteArray> page = PageOfWebArchive(bytes);
        return page ? HtmlParagraphs(*page) : QString();
    }
    // Any other part counts as HTML by its extension, or when its first non-blank byte, after a
    // UTF-8 byte order mark or not, is '<'.
    const QByteArray head = bytes.left(512).trimmed().toLower();
    const bool html = part.endsWith(u".htm", Qt::CaseInsensitive) ||
                      part.endsWith(u".html", Qt::CaseInsensitive) ||
                      part.endsWith(u".xhtml", Qt::CaseInsensitive) || head.startsWith("<") ||
                      head.startsWith("\xEF\xBB\xBF<");
    // A failed read gives no text even for a part named as HTML.
    return html && chunk.Succeeded() ? HtmlParagraphs(bytes) : QString();
}

// The body's own paragraphs between two chunks, copied into a document of their own and read
// by the body reader, so that they are read exactly as any other body is.
class Segment {
public:
    // Starts at once with an open document and body, so copying can begin before any chunk is met.
    Segment() { Start(); }
    QXmlStreamWriter& Writer() { return *writer_; }
    // A paragraph, table or content control of the body: something the body reader gives
    // text for (a segment of section properties alone gives none, not even an empty line).
    void Note(QStringView name) {
        // Called only for WordprocessingML children directly under w:body.
        blocks_ += name == u"p" || name == u"tbl" || name == u"sdt" || name == u"customXml";
    }
    // The text read so far; the segment starts anew.
    std::optional<BodyText> Take() {
        // writeEndDocument closes whatever elements are still open, the body and document
        // included.
        writer_->writeEndDocument();
        std::optional<BodyText> body;
        // A segment without blocks is not read, so two chunks in a row give no empty paragraph
        // between them.
        if (blocks_ > 0)
            body = ReadDocxBody(bytes_);
        Start();
        return body;
    }

private:
    void Start() {
        // The old writer is dropped before the buffer it wrote into is cleared and a new writer is
        // made over it.
        writer_.reset();
        bytes_.clear();
        blocks_ = 0;
        writer_ = std::make_unique<QXmlStreamWriter>(&bytes_);
        writer_->writeStartDocument();
        // Declares the w prefix on the root, so copied elements of that namespace share it.
        writer_->writeNamespace(kWordMl.toString(), QStringLiteral("w"));
        writer_->writeStartElement(kWordMl.toString(), QStringLiteral("document"));
        writer_->writeStartElement(kWordMl.toString(), QStringLiteral("body"));
    }

    QByteArray bytes_;
    std::unique_ptr<QXmlStreamWriter> writer_;
    int blocks_ = 0;
};

}  // namespace

bool HasAltChunks(const QByteArray& documentXml) {
    // A plain byte search, which also matches the word in text or attribute values; the reader
    // below still looks for the element itself.
    return documentXml.contains("altChunk");
}

std::optional<BodyText> ReadDocxBodyWithAltChunks(const ZipArchive& archive,
                                                  const QByteArray& mainPart,
                                                  const QByteArray& documentXml) {
    if (!HasAltChunks(documentXml))
        return std::nullopt;
    QXmlStreamReader xml(documentXml);
    const QHash<QString, QString> targets = Relationships(archive, mainPart);
    QStringList paragraphs;
    Segment segment;
    bool chunkSeen = false;
    // Gives false only when a segment's reading failed; a segment without blocks adds nothing and
    // still gives true.
    auto takeSegment = [&]() -> bool {
        if (std::optional<BodyText> body = segment.Take()) {
            if (!body->Succeeded())
                return false;
            paragraphs << body->Value();
        }
        return true;
    };
    int depth = 0;
    // Until w:body opens, elements are neither copied nor checked for chunks.
    int bodyDepth = 0;  // the depth of w:body once it is open
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (bodyDepth == 0) {
                if (IsWordMl(xml.namespaceUri()) && xml.name() == u"body")
                    bodyDepth = depth;
                continue;
            }
            // Only chunks directly under w:body are read; one inside a table is copied with the
            // table and gives no text.
            if (depth == bodyDepth + 1 && IsWordMl(xml.namespaceUri()) &&
                xml.name() == u"altChunk") {
                chunkSeen = true;
                const QXmlStreamAttributes attributes = xml.attributes();
                // The id is looked up in the transitional relationships namespace, then in the
                // strict one.
                QString id =
                    attributes.value(kRelationships.toString(), QStringLiteral("id")).toString();
                if (id.isEmpty()) {
                    id = attributes.value(kStrictRelationships.toString(), QStringLiteral("id"))
                             .toString();
                }
                // The segment before the chunk is taken first, so the text keeps the body's order.
                if (!takeSegment())
                    return std::nullopt;
                // An id missing from the map gives an empty part name; a chunk without text adds
                // no paragraph.
                const QString text = ChunkText(archive, targets.value(id));
                if (!text.isEmpty())
                    paragraphs << text;
                // skipCurrentElement consumes the chunk through its end tag, so the depth is
                // lowered here; the EndElement branch never sees that tag.
                xml.skipCurrentElement();
                --depth;
                continue;
            }
            if (depth == bodyDepth + 1 && IsWordMl(xml.namespaceUri()))
                segment.Note(xml.name());
            // Start tags at every depth inside the body are copied, those of other namespaces
            // included.
            segment.Writer().writeCurrentToken(xml);
        } else if (token == QXmlStreamReader::EndElement) {
            // The body's own end tag is not copied; writeEndDocument closes the segment's body in
            // Take.
            if (bodyDepth > 0 && depth > bodyDepth)
                segment.Writer().writeCurrentToken(xml);
            if (depth == bodyDepth)
                bodyDepth = 0;
            --depth;
        } else if (bodyDepth > 0 && depth > bodyDepth) {
            segment.Writer().writeCurrentToken(xml);
        }
    }
    // Malformed XML, no chunk directly in the body, or a failed last segment gives nullopt.
    if (xml.hasError() || !chunkSeen || !takeSegment())
        return std::nullopt;  // the body reader tells what is wrong with the part
    // Segment and chunk texts are joined by CR LF, the same separator the body reader puts between
    // paragraphs.
    return BodyText(paragraphs.join(QStringLiteral("\r\n")));
}

}  // namespace morv
