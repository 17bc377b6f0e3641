// WordprocessingML: the body is w:body, paragraphs w:p hold runs w:r, whose text is w:t.
#include <QXmlStreamReader>

#include "documents/body_text.h"
#include "documents/paragraph_builder.h"

namespace morv {
namespace {

constexpr QStringView kWordMl = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView kStrictWordMl = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QStringView kMarkupCompatibility =
    u"http://schemas.openxmlformats.org/markup-compatibility/2006";

bool IsWordMl(QStringView ns) {
    return ns == kWordMl || ns == kStrictWordMl;
}

// Elements whose contents are never body text: properties, deleted text, field codes,
// drawings and text boxes, and the marks where footnotes and comments are anchored.
bool IsLeftOut(QStringView name) {
    static constexpr QStringView kNames[] = {u"rPr",
                                             u"sectPr",
                                             u"tblPr",
                                             u"trPr",
                                             u"tcPr",
                                             u"tblGrid",
                                             u"del",
                                             u"moveFrom",
                                             u"delText",
                                             u"instrText",
                                             u"delInstrText",
                                             u"drawing",
                                             u"pict",
                                             u"object",
                                             u"footnoteReference",
                                             u"endnoteReference",
                                             u"commentReference",
                                             u"sym",
                                             u"fldData"};
    for (QStringView n : kNames) {
        if (name == n)
            return true;
    }
    return false;
}

// Reads a paragraph's properties, telling whether its paragraph mark is a tracked deletion
// (the paragraph then runs on into the next one).
bool ParagraphMarkDeleted(QXmlStreamReader& xml) {
    bool deleted = false;
    int depth = 1;
    while (depth > 0 && !xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (IsWordMl(xml.namespaceUri()) && xml.name() == u"pPrChange") {
                    xml.skipCurrentElement();  // the old properties, not the current ones
                    --depth;
                } else if (IsWordMl(xml.namespaceUri()) &&
                           (xml.name() == u"del" || xml.name() == u"moveFrom")) {
                    deleted = true;
                }
                break;
            case QXmlStreamReader::EndElement:
                --depth;
                break;
            default:
                break;
        }
    }
    return deleted;
}

}  // namespace

BodyText ReadDocxBody(const QByteArray& documentXml) {
    BodyText body;
    QXmlStreamReader xml(documentXml);
    ParagraphBuilder out(TextLimitFor(documentXml.size()));
    bool rootSeen = false;
    int paragraphDepth = 0;
    bool inText = false;
    bool markDeleted = false;  // of the paragraph being read
    bool runsOn = false;       // the last paragraph's mark was deleted
    if (EntitiesMayExpandPast(documentXml, out.Limit()))
        out.Refuse();
    while (!xml.atEnd() && !out.Full()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (!IsWordMl(ns) || name != u"document") {
                    body.status = BodyTextStatus::kNotText;
                    return body;
                }
                continue;
            }
            if (ns == kMarkupCompatibility && name == u"Fallback") {
                xml.skipCurrentElement();  // the same content as the mc:Choice before it
                continue;
            }
            if (!IsWordMl(ns))
                continue;
            if (IsLeftOut(name)) {
                xml.skipCurrentElement();
            } else if (name == u"pPr") {
                markDeleted = ParagraphMarkDeleted(xml) || markDeleted;
            } else if (name == u"p") {
                if (paragraphDepth++ == 0 && !runsOn)
                    out.BeginParagraph();
                if (paragraphDepth > 1)
                    out.BeginParagraph();  // not in Word's files; keep the text apart anyway
                runsOn = false;
            } else if (name == u"t") {
                inText = true;
            } else if (name == u"tab" || name == u"ptab") {
                out.Append(u'\t');
            } else if (name == u"br" || name == u"cr") {
                out.Append(u'\u2028');
            } else if (name == u"noBreakHyphen") {
                out.Append(u'\u2011');
            } else if (name == u"softHyphen") {
                out.Append(u'\u00AD');
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!IsWordMl(xml.namespaceUri()))
                continue;
            if (xml.name() == u"t") {
                inText = false;
            } else if (xml.name() == u"p" && paragraphDepth > 0 && --paragraphDepth == 0) {
                runsOn = markDeleted;
                markDeleted = false;
            }
        } else if (token == QXmlStreamReader::Characters && inText && paragraphDepth > 0) {
            QString text = xml.text().toString();
            // A line end in a w:t is no paragraph of Word's: keep the pane's paragraphs its own.
            text.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\u2029', u' ');
            out.Append(text);
        }
    }
    if (out.Full()) {
        body.status = BodyTextStatus::kTooLong;
        body.textLimit = out.Limit();
        return body;
    }
    if (xml.hasError() || !rootSeen) {
        body.status = BodyTextStatus::kMalformed;
        body.line = xml.lineNumber();
        body.column = xml.columnNumber();
        return body;
    }
    body.text = out.Take();
    return body;
}

}  // namespace morv
