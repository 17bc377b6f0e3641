/*
 * Maps a Word or OpenDocument body part to the text the pane shows, recording for each text piece
 * and each element inside a paragraph where it lies in the XML. Tokens tracks each token's start
 * and end in the decoded XML. MapBuilder records elements, paragraphs and pieces into a MappedText
 * while MapDocx or MapOdt walk those tokens. Elements that the pane does not show are still
 * mapped, but they mark their paragraph as not only text. MapDocumentText keeps a map only when
 * its joined text equals what the body readers produce from the same bytes, so the map and the
 * shown text agree.
 */
#include "documents/text_map.h"

#include <QXmlStreamReader>
#include <map>

#include "documents/body_text.h"
#include "documents/hidden_text.h"

namespace morv {
namespace {

constexpr QStringView kWordMl = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView kStrictWordMl = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QStringView kMarkupCompatibility =
    u"http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr QStringView kOffice = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kText = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView kTable = u"urn:oasis:names:tc:opendocument:xmlns:table:1.0";
// Upper bound on a text:s count, so one element cannot expand into millions of spaces.
constexpr int kMaxSpaceCount = 4096;

bool IsWordMl(QStringView ns) {
    return ns == kWordMl || ns == kStrictWordMl;
}

bool IsWordLeftOut(QStringView name) {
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

// Word elements that stand for one character: tab and ptab give a tab, br and cr give U+2028,
// noBreakHyphen gives U+2011 and softHyphen gives U+00AD. Anything else gives a null QChar, which
// callers test with isNull.
QChar WordCharacter(QStringView name) {
    if (name == u"tab" || name == u"ptab")
        return u'\t';
    if (name == u"br" || name == u"cr")
        return u'\u2028';
    if (name == u"noBreakHyphen")
        return u'\u2011';
    if (name == u"softHyphen")
        return u'\u00AD';
    return QChar();
}

bool IsOdtLeftOut(QStringView name) {
    return name == u"note" || name == u"tracked-changes" || name == u"sequence-decls" ||
           name == u"variable-decls" || name == u"user-field-decls" || name == u"ruby-text" ||
           name == u"number";
}

// Walks the tokens keeping each one's place: QXmlStreamReader tells only where it stopped
// reading, which for character data is one past the '<' that ended it.
class Tokens {
public:
    explicit Tokens(const QString& xml) : xml_(xml), reader_(xml) {}
    QXmlStreamReader& reader() { return reader_; }
    // After character data, characterOffset points one past the '<' that ended it. For "ab<w:t>"
    // with "ab" starting at 0 the offset is 3, and it is corrected back to 2, the '<'.
    QXmlStreamReader::TokenType Next() {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        start_ = end_;
        end_ = reader_.characterOffset();
        if (end_ > start_ && xml_[end_ - 1] == u'<' && token != QXmlStreamReader::StartElement)
            --end_;
        // For start and end tags, start is moved forward to the tag's own '<', leaving out
        // anything read between the previous token and it.
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::EndElement) {
            const qsizetype lt = xml_.indexOf(u'<', start_);
            if (lt >= 0 && lt < end_)
                start_ = lt;
        }
        return token;
    }
    qsizetype start() const { return start_; }
    qsizetype end() const { return end_; }

private:
    const QString& xml_;
    QXmlStreamReader reader_;
    qsizetype start_ = 0;
    qsizetype end_ = 0;
};

class MapBuilder {
public:
    explicit MapBuilder(MappedText& map) : map_(map) {}

    // open_ only ever holds the current paragraph and the elements open inside it, the paragraph
    // first, so a non-empty stack means inside a paragraph.
    bool InParagraph() const { return !open_.empty(); }
    int Top() const { return open_.empty() ? -1 : open_.back(); }

    // Records where the start tag begins and ends; Pop fills in the end tag. The returned index
    // into map.elements is what parent, Top and the piece lists refer to.
    int Push(const Tokens& tokens, QXmlStreamReader& reader) {
        MappedElement element;
        element.qualifiedName = reader.qualifiedName().toString();
        element.start = tokens.start();
        element.startTagEnd = tokens.end();
        element.parent = Top();
        map_.elements.push_back(std::move(element));
        const int index = static_cast<int>(map_.elements.size()) - 1;
        open_.push_back(index);
        return index;
    }
    int Pop(const Tokens& tokens) {
        const int index = open_.back();
        open_.pop_back();
        MappedElement& element = map_.elements[index];
        // A self-closing tag such as <w:tab/> is reported as a start and then an end with nothing
        // read between them. The end token is therefore empty, and the element ends where its
        // start tag does.
        if (tokens.start() == tokens.end()) {
            element.selfClosing = true;
            element.endTagStart = element.startTagEnd;
            element.end = element.startTagEnd;
        } else {
            element.endTagStart = tokens.start();
            element.end = tokens.end();
        }
        return index;
    }
    // The count goes on the innermost open element, not on the paragraph.
    void CountOther() {
        if (InParagraph())
            ++map_.elements[Top()].otherChildren;
    }
    // Something the pane does not show, or formatting beyond runs, in the paragraph.
    void NoteHidden(QStringView name = {}) {
        static constexpr QStringView kPlain[] = {u"r", u"proofErr", u"lastRenderedPageBreak",
                                                 u"span", u"soft-page-break"};
        for (QStringView plain : kPlain) {
            if (name == plain)
                return;
        }
        if (InParagraph())
            map_.paragraphs.back().onlyText = false;
    }
    // With runsOn, this XML paragraph joins the previous pane paragraph instead of starting one.
    // For example, a w:p whose mark is deleted, followed by another, gives one pane paragraph with
    // two xmlParagraphs.
    void BeginParagraph(int element, bool runsOn) {
        if (!runsOn || map_.paragraphs.empty())
            map_.paragraphs.emplace_back();
        map_.paragraphs.back().xmlParagraphs.push_back(element);
    }
    void AddPiece(TextPiece piece) {
        MappedParagraph& paragraph = map_.paragraphs.back();
        // paneStart is the offset within the pane paragraph, taken before the text is appended.
        piece.paneStart = paragraph.text.size();
        paragraph.text += piece.text;
        map_.pieces.push_back(std::move(piece));
        const int index = static_cast<int>(map_.pieces.size()) - 1;
        paragraph.pieces.push_back(index);
        // The piece's index is listed on its pane paragraph and, when it has a parent, on that
        // element too.
        if (map_.pieces[index].parent >= 0)
            map_.elements[map_.pieces[index].parent].pieces.push_back(index);
    }

private:
    MappedText& map_;
    std::vector<int> open_;
};

// Skips the element just started, keeping the token places in step.
void SkipElement(Tokens& tokens) {
    // Depth starts at 1 for the start tag already read, and the loop ends after its matching end
    // tag or at the end of input.
    int depth = 1;
    while (depth > 0 && !tokens.reader().atEnd()) {
        const QXmlStreamReader::TokenType token = tokens.Next();
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

// Skips a w:pPr, telling whether it marks the paragraph mark as deleted.
bool SkipParagraphProperties(Tokens& tokens) {
    bool deleted = false;
    int depth = 1;
    while (depth > 0 && !tokens.reader().atEnd()) {
        const QXmlStreamReader::TokenType token = tokens.Next();
        QXmlStreamReader& reader = tokens.reader();
        if (token == QXmlStreamReader::StartElement) {
            // pPrChange holds earlier properties. It is skipped whole so that a del inside it is
            // not read as deleting the current mark.
            if (IsWordMl(reader.namespaceUri()) && reader.name() == u"pPrChange") {
                SkipElement(tokens);
                continue;
            }
            ++depth;
            if (IsWordMl(reader.namespaceUri()) &&
                (reader.name() == u"del" || reader.name() == u"moveFrom")) {
                deleted = true;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return deleted;
}

// Skips a run's w:rPr, telling whether it hides the run (hidden_text.h).
bool SkipRunProperties(Tokens& tokens) {
    bool hidden = false;
    int depth = 1;
    while (depth > 0 && !tokens.reader().atEnd()) {
        const QXmlStreamReader::TokenType token = tokens.Next();
        QXmlStreamReader& reader = tokens.reader();
        if (token == QXmlStreamReader::StartElement) {
            if (IsWordMl(reader.namespaceUri()) && reader.name() == u"rPrChange") {
                SkipElement(tokens);
                continue;
            }
            // Only a vanish directly inside rPr, at depth 2, hides the run. Any w:val that
            // SwitchesOff accepts turns hiding back off.
            if (++depth == 2 && IsWordMl(reader.namespaceUri()) && reader.name() == u"vanish") {
                hidden = true;
                for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                    if (attribute.name() == u"val" && IsWordMl(attribute.namespaceUri()) &&
                        SwitchesOff(attribute.value()))
                        hidden = false;
                }
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    return hidden;
}

// Returns false when the root is not a WordprocessingML document, when a paragraph opens inside a
// paragraph, when a character element stands outside any paragraph, or on an XML error.
bool MapDocx(MappedText& map) {
    Tokens tokens(map.xml);
    QXmlStreamReader& xml = tokens.reader();
    MapBuilder out(map);
    bool rootSeen = false;
    // markDeleted collects the current paragraph's deleted mark; when that paragraph ends it
    // becomes runsOn for the next w:p.
    bool markDeleted = false;
    bool runsOn = false;
    // textElement is the index of the open w:t; its character data collects in `text` until the
    // element closes.
    int textElement = -1;
    QString text;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = tokens.Next();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (!IsWordMl(ns) || name != u"document")
                    return false;
                continue;
            }
            // Fallback content is skipped whole. Inside a paragraph it is counted and marks the
            // paragraph as not only text.
            if (ns == kMarkupCompatibility && name == u"Fallback") {
                out.CountOther();
                out.NoteHidden();
                SkipElement(tokens);
                continue;
            }
            // A foreign element is pushed inside a paragraph so that its end tag pops it. Outside
            // a paragraph it is passed over, but its children are still walked.
            if (!IsWordMl(ns)) {
                if (out.InParagraph()) {
                    out.CountOther();
                    out.NoteHidden();
                    out.Push(tokens, xml);
                }
                continue;
            }
            if (!out.InParagraph()) {
                if (name == u"p") {
                    out.BeginParagraph(out.Push(tokens, xml), runsOn);
                    runsOn = false;
                } else if (IsWordLeftOut(name) || name == u"pPr") {
                    SkipElement(tokens);
                } else if (!WordCharacter(name).isNull()) {
                    return false;  // a tab outside any paragraph: not followed
                }
                continue;
            }
            // A run is recognized by its qualified name, "r" with or without a prefix, because
            // mapped elements keep only that name.
            const QString& parentName = map.elements[out.Top()].qualifiedName;
            const bool inRun = parentName == u"r" || parentName.endsWith(u":r");
            // Only a pPr directly in the paragraph, whose own parent is -1, and an rPr directly in
            // a run are read as properties. Their span is recorded on the holding element.
            if ((name == u"pPr" && map.elements[out.Top()].parent < 0) ||
                (name == u"rPr" && inRun)) {
                const qsizetype start = tokens.start();
                bool hidden = false;
                if (name == u"pPr")
                    markDeleted = SkipParagraphProperties(tokens) || markDeleted;
                else
                    hidden = SkipRunProperties(tokens);
                MappedElement& holder = map.elements[out.Top()];
                holder.propertiesStart = start;
                holder.propertiesEnd = tokens.end();
                if (hidden) {
                    // Nothing of a hidden run is in the pane: it stays as it is, like a field
                    // code, and so does the paragraph around it.
                    out.CountOther();
                    out.NoteHidden();
                    SkipElement(tokens);
                    // The rest of the hidden run is skipped as well, and the run is popped here
                    // because its end tag has already been consumed.
                    out.Pop(tokens);
                }
            } else if (IsWordLeftOut(name)) {
                out.CountOther();
                out.NoteHidden();
                SkipElement(tokens);
            } else if (name == u"p") {
                return false;  // a paragraph inside a paragraph
            } else if (name == u"t") {
                textElement = out.Push(tokens, xml);
                text.clear();
            } else if (!WordCharacter(name).isNull()) {
                out.Push(tokens, xml);
            } else {
                out.CountOther();
                out.NoteHidden(name);
                out.Push(tokens, xml);
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!out.InParagraph())
                continue;
            const int index = out.Pop(tokens);
            const MappedElement& element = map.elements[index];
            const QStringView name = xml.name();
            const bool wordMl = IsWordMl(xml.namespaceUri());
            // The piece spans the raw XML between w:t's tags, while its text is the decoded
            // characters with line breaks turned into spaces.
            if (wordMl && index == textElement) {
                textElement = -1;
                TextPiece piece;
                piece.text = text;
                piece.start = element.startTagEnd;
                piece.end = element.endTagStart;
                piece.element = index;
                piece.parent = element.parent;
                out.AddPiece(std::move(piece));
            } else if (wordMl && !WordCharacter(name).isNull()) {
                TextPiece piece;
                piece.kind = PieceKind::Element;
                piece.text = WordCharacter(name);
                piece.start = element.start;
                piece.end = element.end;
                piece.element = index;
                piece.parent = element.parent;
                out.AddPiece(std::move(piece));
            } else if (element.parent < 0) {
                runsOn = markDeleted;
                markDeleted = false;
            }
        } else if (token == QXmlStreamReader::Characters) {
            if (textElement >= 0) {
                QString piece = xml.text().toString();
                // Line feeds, carriage returns and U+2029 inside w:t become spaces, so no
                // paragraph break reaches the pane from within a text element.
                piece.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\u2029', u' ');
                text += piece;
            } else if (out.InParagraph() && !xml.isWhitespace()) {
                out.CountOther();
                out.NoteHidden();
            }
        } else if (token == QXmlStreamReader::Comment ||
                   token == QXmlStreamReader::ProcessingInstruction) {
            out.CountOther();
            out.NoteHidden();
        }
    }
    // rootSeen rejects a part with no element at all.
    return rootSeen && !xml.hasError();
}

// OpenDocument's white-space rule within a paragraph, as the reader applies it.
class OdtSpaces {
public:
    // atStart_ drops white space at the start of a paragraph, and afterSpace_ collapses each run
    // of it to one space. Tracing "  a \n b" from the start gives "a b"; a trailing space before
    // the paragraph's end is kept.
    void Begin() { atStart_ = true, afterSpace_ = false; }
    QString Take(QStringView raw) {
        QString out;
        for (QChar c : raw) {
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r') {
                if (!atStart_ && !afterSpace_)
                    out += u' ';
                afterSpace_ = !atStart_;
            } else {
                out += c;
                atStart_ = afterSpace_ = false;
            }
        }
        return out;
    }
    // After an element that stands for text, such as text:s, the next white space is neither at
    // the start nor after a space, so it yields a space.
    void Meant() { atStart_ = afterSpace_ = false; }

private:
    bool atStart_ = true;
    bool afterSpace_ = false;
};

// Text that reads as itself whatever stands before or after it: no white space but single
// spaces between other characters.
bool ReadsAsItself(QStringView raw, QStringView read) {
    // raw must equal read, meaning nothing was collapsed or dropped. "a b" reads as itself, while
    // " a", "a  b" and "a\tb" (which becomes "a b") do not.
    if (raw != read || read.isEmpty() || read.front() == u' ' || read.back() == u' ')
        return false;
    return !read.contains(u"  ");
}

bool MapOdt(MappedText& map) {
    Tokens tokens(map.xml);
    QXmlStreamReader& xml = tokens.reader();
    MapBuilder out(map);
    OdtSpaces spaces;
    // Counts are looked up when each text:s closes, since the attributes are gone by then.
    std::map<int, int> spaceCounts;  // of each text:s, by element
    OdtHiddenStyles hiddenStyles;
    bool rootSeen = false;
    bool inBody = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = tokens.Next();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView ns = xml.namespaceUri();
            const QStringView name = xml.name();
            if (!rootSeen) {
                rootSeen = true;
                if (ns != kOffice || (name != u"document-content" && name != u"document"))
                    return false;
                continue;
            }
            // Until office:text begins, elements only feed hiddenStyles.Note, and nothing is
            // mapped.
            if (!inBody) {
                inBody = ns == kOffice && name == u"text";
                hiddenStyles.Note(xml);
                continue;
            }
            // Skipped whole: annotations, any element outside the office, table and text
            // namespaces, text elements IsOdtLeftOut names, and spans whose style hides them.
            const bool left =
                (ns == kOffice && (name == u"annotation" || name == u"annotation-end")) ||
                (ns != kOffice && ns != kTable && (ns != kText || IsOdtLeftOut(name))) ||
                hiddenStyles.HidesSpan(xml);
            if (left) {
                out.CountOther();
                out.NoteHidden();
                SkipElement(tokens);
                continue;
            }
            if (ns == kText && (name == u"p" || name == u"h")) {
                // A paragraph or heading inside another fails the whole mapping.
                if (out.InParagraph())
                    return false;
                out.BeginParagraph(out.Push(tokens, xml), false);
                spaces.Begin();
                continue;
            }
            // Outside paragraphs, elements such as lists and tables are walked through, and the
            // paragraphs inside them are mapped.
            if (!out.InParagraph())
                continue;
            if (ns != kText || (name != u"s" && name != u"tab" && name != u"line-break")) {
                out.CountOther();
                // A text-namespace name is passed so that span and soft-page-break count as plain;
                // any other namespace passes "-", which never counts as plain.
                out.NoteHidden(ns == kText ? name : QStringView(u"-"));
            }
            const int index = out.Push(tokens, xml);
            if (ns == kText && name == u"s") {
                bool ok = false;
                const int count =
                    xml.attributes().value(kText.toString(), QStringLiteral("c")).toInt(&ok);
                // A missing or non-numeric c gives one space; otherwise it is clamped to 1..4096,
                // so c="0" gives 1 and c="99999" gives 4096.
                spaceCounts[index] = ok ? qBound(1, count, kMaxSpaceCount) : 1;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!out.InParagraph())
                continue;
            const int index = out.Pop(tokens);
            const MappedElement& element = map.elements[index];
            const QStringView name = xml.name();
            // Elements outside the text namespace give no piece; their end tag only pops them.
            if (xml.namespaceUri() != kText)
                continue;
            QString meant;
            if (name == u"s") {
                meant = QString(spaceCounts[index], u' ');
            } else if (name == u"tab") {
                meant = QStringLiteral("\t");
            } else if (name == u"line-break") {
                meant = QString(QChar(u'\u2028'));
            }
            if (!meant.isEmpty()) {
                spaces.Meant();
                TextPiece piece;
                piece.kind = PieceKind::Element;
                piece.text = meant;
                piece.start = element.start;
                piece.end = element.end;
                piece.element = index;
                piece.parent = element.parent;
                out.AddPiece(std::move(piece));
            }
        } else if (token == QXmlStreamReader::Characters && out.InParagraph()) {
            TextPiece piece;
            piece.text = spaces.Take(xml.text());
            // contextFree is set only for non-CDATA text whose meaning no neighbouring white space
            // could change.
            piece.contextFree = !xml.isCDATA() && ReadsAsItself(xml.text(), piece.text);
            // The piece spans the raw character data, entities included, while its text is what
            // the white-space rule made of it.
            piece.start = tokens.start();
            piece.end = tokens.end();
            piece.parent = out.Top();
            out.AddPiece(std::move(piece));
        } else if ((token == QXmlStreamReader::Comment ||
                    token == QXmlStreamReader::ProcessingInstruction) &&
                   out.InParagraph()) {
            out.CountOther();
            out.NoteHidden();
        }
    }
    return rootSeen && !xml.hasError();
}

}  // namespace

// Pane paragraphs are joined by CR LF with no trailing separator, so an empty map gives an empty
// string.
QString MappedText::PaneText() const {
    QString text;
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0)
            text += u"\r\n";
        text += paragraphs[i].text;
    }
    return text;
}

bool MapDocumentText(DocumentKind kind, const QByteArray& partXml, MappedText& map) {
    // The map is reset first, so a failed mapping leaves no pieces from an earlier call.
    map = MappedText();
    map.kind = kind;
    map.xml = QString::fromUtf8(partXml);
    if (map.xml.toUtf8() != partXml)
        return false;  // not UTF-8: offsets in the decoded text would not give back the bytes
    const bool mapped = kind == DocumentKind::Docx ? MapDocx(map) : MapOdt(map);
    if (!mapped)
        return false;
    const BodyText body = kind == DocumentKind::Docx ? ReadDocxBody(partXml) : ReadOdtBody(partXml);
    // The map counts only if its text matches the body reader's output exactly; any disagreement,
    // such as over spaces or hidden runs, fails the mapping.
    return body.Succeeded() && body.Value() == map.PaneText();
}

}  // namespace morv
