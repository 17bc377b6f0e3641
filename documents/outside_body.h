// Text of a document that the checks never see: the pane holds the body only, so marks in
// footnotes and endnotes, headers and footers, text boxes and comments go unchecked. This finds
// where such text holds any of the marks being checked, so that the user can be told.
//
// Read from the file again, apart from the body reader: a .docx's footnotes.xml, endnotes.xml,
// header*.xml, footer*.xml and comments.xml parts and the text boxes (w:txbxContent) of its
// main part; an .odt's notes (text:note), annotations (office:annotation) and text boxes
// (draw:text-box) in content.xml and the headers and footers of styles.xml; a flat .fodt holds
// all of them in itself. Plain text has nothing outside its body. Deleted text of tracked
// changes and field instructions are no text here either.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace morv {

enum class OutsidePlace { kFootnotes, kEndnotes, kHeaders, kFooters, kTextBoxes, kComments };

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
// headers and footers both колонтитулы); empty when `places` is.
QString UncheckedPlacesNote(const std::vector<OutsidePlace>& places);

// For programs: "footnotes", "endnotes", "headers", "footers", "textBoxes", "comments".
QString PlaceKey(OutsidePlace place);

}  // namespace morv
