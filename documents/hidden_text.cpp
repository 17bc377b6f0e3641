/*
 * Reads on/off switch values and gathers the OpenDocument styles that hide text. Note tracks the
 * name of the text-family style:style being declared and records it when a following
 * style:text-properties sets text:display to none. HidesSpan then looks up a text:span's
 * style-name in that set, so it only sees styles that Note has already passed.
 */
#include "documents/hidden_text.h"

namespace morv {
namespace {

constexpr QStringView kStyle = u"urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr QStringView kText = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";

}  // namespace

bool SwitchesOff(QStringView onOffValue) {
    // Values are matched exactly, so "False" or "no" leave the switch on.
    return onOffValue == u"false" || onOffValue == u"0" || onOffValue == u"off";
}

bool SwitchesOff(std::string_view onOffValue) {
    return onOffValue == "false" || onOffValue == "0" || onOffValue == "off";
}

void OdtHiddenStyles::Note(const QXmlStreamReader& xml) {
    if (xml.namespaceUri() != kStyle)
        return;
    if (xml.name() == u"style") {
        const QXmlStreamAttributes attributes = xml.attributes();
        // A style:style of any other family clears the tracked name, so its text-properties are
        // not taken for a text style's.
        textStyle_ = attributes.value(kStyle.toString(), QStringLiteral("family")) == u"text"
                         ? attributes.value(kStyle.toString(), QStringLiteral("name")).toString()
                         : QString();
    } else if (xml.name() == u"text-properties") {
        if (!textStyle_.isEmpty() &&
            xml.attributes().value(kText.toString(), QStringLiteral("display")) == u"none") {
            hidden_.insert(textStyle_);
        }
    } else {
        textStyle_.clear();  // a text style holds its text properties alone
    }
}

bool OdtHiddenStyles::HidesSpan(const QXmlStreamReader& xml) const {
    // The empty check comes first, so a part with no hidden styles never reads a span's
    // attributes.
    return !hidden_.isEmpty() && xml.namespaceUri() == kText && xml.name() == u"span" &&
           hidden_.contains(
               xml.attributes().value(kText.toString(), QStringLiteral("style-name")).toString());
}

}  // namespace morv
