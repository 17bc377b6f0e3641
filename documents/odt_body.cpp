// OpenDocument text: the body is office:text, paragraphs text:p and headings text:h, also
// inside lists and table cells. Within a paragraph, runs of white space in the XML count as
// one space and none at its start; spaces, tabs and line breaks meant as such are elements.
#include <QXmlStreamReader>

#include "documents/body_text.h"
#include "documents/hidden_text.h"
#include "documents/paragraph_builder.h"

namespace morv {
namespace {

constexpr QStringView kOffice = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kText = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView kTable = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";

// A text:s stands for this many spaces at most: no real document has more in a row, and a
// hostile one cannot make a few bytes take gigabytes.
constexpr int kMaxSpaceCount = 4096;

// Elements and pieces of text between two questions to keepGoing.
constexpr int kTokensBetweenQuestions = 4096;

// Elements of the text namespace whose contents are not body text: footnotes and endnotes,
// the deleted text of tracked changes, declarations.
bool IsLeftOutText(QStringView name) {
    return name == u"note" || name == u"tracked-changes" || name == u"sequence-decls" ||
           name == u"variable-decls" || name == u"user-field-decls" || name == u"ruby-text" ||
           name == u"number";  // a heading's or list item's number as last laid out
}

class OdtParagraphs {
public:
    explicit OdtParagraphs(qsizetype limit) : out_(limit) {}
    void Begin() {
        out_.BeginParagraph();
        atStart_ = true;
        afterSpace_ = false;
    }
    void AppendXmlText(QStringView text) {
        for (QChar c : text) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                if (!atStart_ && !afterSpace_)
                    out_.Append(u' ');
                afterSpace_ = !atStart_;
            } else {
                out_.Append(c);
                atStart_ = afterSpace_ = false;
            }
        }
    }
    void AppendMeant(QChar c, int count = 1) {
        out_.AppendRepeated(c, count);
        atStart_ = afterSpace_ = false;
    }
    void Refuse() { out_.Refuse(); }
    bool Full() const { return out_.Full(); }
    qsizetype Limit() const { return out_.Limit(); }
    QString Take() { return out_.Take(); }

private:
    ParagraphBuilder out_;
    bool atStart_ = true;
    bool afterSpace_ = false;
};

}  // namespace

BodyText ReadOdtBody(const QByteArray& contentXml, const KeepGoing& keepGoing) {
    QXmlStreamReader xml(contentXml);
    OdtParagraphs out(TextLimitFor(contentXml.size()));
    bool rootSeen = false;
    int bodyDepth = 0;  // within office:text
    int paragraphDepth = 0;
    OdtHiddenStyles hiddenStyles;
    if (EntitiesMayExpandPast(contentXml, out.Limit()))
        out.Refuse();
    int tokens = 0;
    while (!xml.atEnd() && !out.Full()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (keepGoing && ++tokens % kTokensBetweenQuestions == 0 &&
            !keepGoing(xml.characterOffset(), contentXml.size())) {
            return Stopped{};
        }
        if (token == QXmlStreamReader::StartElement) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (ns != kOffice || (name != u"document-content" && name != u"document"))
                    return Failure{BodyFault{.kind = BodyFaultKind::kNotText}};
                continue;
            }
            if (bodyDepth == 0) {
                if (ns == kOffice && name == u"text")
                    bodyDepth = 1;
                hiddenStyles.Note(xml);
                continue;
            }
            ++bodyDepth;
            if (ns == kOffice) {
                if (name == u"annotation" || name == u"annotation-end") {
                    xml.skipCurrentElement();
                    --bodyDepth;
                }
                continue;
            }
            if (ns == kTable)
                continue;  // rows and cells: their paragraphs are read as any other
            if (ns != kText || IsLeftOutText(name) || hiddenStyles.HidesSpan(xml)) {
                xml.skipCurrentElement();  // frames, drawings, forms, hidden text and the like
                --bodyDepth;
                continue;
            }
            if (name == u"p" || name == u"h") {
                out.Begin();
                ++paragraphDepth;
            } else if (paragraphDepth == 0) {
                continue;
            } else if (name == u"s") {
                bool ok = false;
                const int count =
                    xml.attributes().value(kText.toString(), QStringLiteral("c")).toInt(&ok);
                out.AppendMeant(u' ', ok ? qBound(1, count, kMaxSpaceCount) : 1);
            } else if (name == u"tab") {
                out.AppendMeant(u'\t');
            } else if (name == u"line-break") {
                out.AppendMeant(u'\u2028');
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (bodyDepth == 0)
                continue;
            --bodyDepth;
            if (xml.namespaceUri() == kText && (xml.name() == u"p" || xml.name() == u"h") &&
                paragraphDepth > 0) {
                --paragraphDepth;
            }
        } else if (token == QXmlStreamReader::Characters && paragraphDepth > 0) {
            out.AppendXmlText(xml.text());
        }
    }
    if (out.Full())
        return Failure{BodyFault{.kind = BodyFaultKind::kTooLong, .textLimit = out.Limit()}};
    if (xml.hasError() || !rootSeen)
        return Failure{BodyFault{.kind = BodyFaultKind::kMalformed,
                                 .line = xml.lineNumber(),
                                 .column = xml.columnNumber()}};
    return out.Take();
}

}  // namespace morv
