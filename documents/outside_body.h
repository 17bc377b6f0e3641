// Text of a document that the checks never see: the pane holds the body only, so marks in
// footnotes and endnotes, headers and footers, text boxes and comments go unchecked, and so
// do those of the body's hidden text (hidden_text.h), which the pane does not show. This finds
// where such text holds any of the marks being checked, so that the user can be told.
//
// Read from the file again, apart from the body reader: a .docx's footnotes.xml, endnotes.xml,
// header*.xml, footer*.xml and comments.xml parts and the text boxes (w:txbxContent) of its
// main part and its hidden runs; an .odt's notes (text:note), annotations (office:annotation),
// text boxes (draw:text-box) and hidden spans in content.xml and the headers and footers of
// styles.xml; a flat .fodt holds all of them in itself. Plain text has nothing outside its body.
// Deleted text of tracked changes and field instructions are no text here either.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace morv {

enum class OutsidePlace {
    kFootnotes,
    kEndnotes,
    kHeaders,
    kFooters,
    kTextBoxes,
    kComments,
    kHiddenText,
};

struct OutsideText {
    OutsidePlace place;
    QString text;  // all of that place's text, run together
};

// One entry per place that holds any text, in the order of OutsidePlace; empty for plain text
// and for a file that cannot be read (the reader of the body says why).
std::vector<OutsideText> ReadTextOutsideBody(const QByteArray& fileBytes);
std::vector<OutsideText> ReadTextOutsideBody(const QString& path);

// The places whose text holds a character of `marks`, in the order of OutsidePlace.
std::vector<OutsidePlace> PlacesHoldingMarks(const std::vector<OutsideText>& outside,
                                             QStringView marks);

// The marks checked with these ticks: «», “”, () and the custom pair's (at most two)
// characters.
QString CheckedMarks(bool guillemets, bool curlyQuotes, bool parentheses, bool customPair,
                     QStringView customPairText);

// For the user: "Не проверены: сноски, колонтитулы" (footnotes and endnotes are both сноски,
// headers and footers both колонтитулы; hidden text is скрытый текст); empty when `places` is.
QString UncheckedPlacesNote(const std::vector<OutsidePlace>& places);

// For programs: "footnotes", "endnotes", "headers", "footers", "textBoxes", "comments",
// "hiddenText".
QString PlaceKey(OutsidePlace place);

}  // namespace morv
