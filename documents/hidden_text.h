// Text formatted as hidden, which a word processor does not show (nor print) and so the
// proofreader never sees: it is left out of the body as the checks get it, and listed among
// what is not checked (outside_body.h).
//
// Only what a document says directly of its own text: a Word run whose own properties hold
// w:vanish, and an OpenDocument span whose style, declared in the same part, has
// text:display="none" (as LibreOffice writes Format > Character > Hidden). Hidden text
// by a paragraph's or a character style's properties, a hidden paragraph mark and conditional
// hidden text and paragraphs (fields) are shown as before.
//
// The body readers and the map of the text (text_map.h) follow the same rules, so that a
// hidden run stays in the XML as it was when the text around it is edited.
#pragma once

#include <QSet>
#include <QString>
#include <QStringView>
#include <QXmlStreamReader>
#include <string_view>

namespace morv {

// Whether the value of a w:vanish's w:val switches it off ("false", "0", "off"); an absent
// value switches it on.
bool SwitchesOff(QStringView onOffValue);
bool SwitchesOff(std::string_view onOffValue);

// The styles of an OpenDocument part that hide their text, gathered from its style
// declarations as a reader passes them: every style:style of the text family whose
// style:text-properties say text:display="none".
class OdtHiddenStyles {
public:
    // Called with the reader at each start of an element before the body.
    void Note(const QXmlStreamReader& xml);
    // Whether the element the reader has just started is a text:span of a hidden style.
    bool HidesSpan(const QXmlStreamReader& xml) const;
    bool Empty() const { return hidden_.isEmpty(); }

private:
    QSet<QString> hidden_;
    QString textStyle_;  // the style:style of the text family being declared, if one is
};

}  // namespace morv
