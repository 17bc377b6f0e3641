// Where the pane's text lives in a document's main XML part: for each paragraph of the pane,
// the pieces of XML that give its characters (text nodes, tabs, line breaks, spaces), and the
// elements around them (paragraphs, runs, spans) with their places in the XML. The in-place
// writer uses it to change only what the user changed.
//
// The map follows the same rules as ReadDocxBody and ReadOdtBody; MapDocumentText checks that
// its text is theirs and fails otherwise, so a document read in a way the map does not follow
// is never patched.
//
// Places are offsets in `xml`, the part decoded from UTF-8 (a part in another encoding is not
// mapped).
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace morv {

enum class DocumentKind { Docx, Odt };

struct MappedElement {
    QString qualifiedName;
    qsizetype start = 0;        // of the start tag
    qsizetype startTagEnd = 0;  // just after the start tag
    qsizetype endTagStart = 0;  // of the end tag; startTagEnd when self-closing
    qsizetype end = 0;          // just after the end tag (or the self-closing tag)
    bool selfClosing = false;
    qsizetype propertiesStart = -1;  // w:pPr of a w:p, w:rPr of a w:r; -1 when none
    qsizetype propertiesEnd = -1;
    int parent = -1;          // index in MappedText::elements; -1 for a paragraph
    int otherChildren = 0;    // children that are neither properties nor pieces of text
    std::vector<int> pieces;  // pieces of text that are its children
};

enum class PieceKind {
    Text,     // character data (OpenDocument) or a w:t's content (Word)
    Element,  // an element standing for characters: tab, line break, text:s
};

struct TextPiece {
    PieceKind kind = PieceKind::Text;
    QString text;             // the characters it gives the pane
    qsizetype paneStart = 0;  // in its pane paragraph
    qsizetype start = 0;      // Text: its content's place; Element: the element's
    qsizetype end = 0;
    int element = -1;         // Word text: its w:t; Element: itself
    int parent = -1;          // the element holding it (w:r, text:span, text:p)
    bool contextFree = true;  // OpenDocument text that reads the same wherever it stands
};

struct MappedParagraph {
    QString text;
    std::vector<int> xmlParagraphs;  // more than one where Word's tracked deletion joined them
    std::vector<int> pieces;
    bool onlyText = true;  // holds nothing but text and its formatting (no note, bookmark...)
};

struct MappedText {
    DocumentKind kind = DocumentKind::Docx;
    QString xml;
    std::vector<MappedElement> elements;
    std::vector<TextPiece> pieces;
    std::vector<MappedParagraph> paragraphs;
    QString PaneText() const;  // paragraphs joined by CR LF
};

// False when the part is not UTF-8, not well formed, or holds something the map does not
// follow (a paragraph inside a paragraph, text outside one).
bool MapDocumentText(DocumentKind kind, const QByteArray& partXml, MappedText& map);

}  // namespace morv
