/*
 * Gathers the text a document holds outside its body into one string per OutsidePlace, kept in a
 * PlaceTexts array indexed by the enum's value. A zip holding content.xml is read as an
 * OpenDocument package, and any other zip as a Word package by its part names. A file that is not
 * a zip is read as flat OpenDocument when its first 4096 bytes contain the root tag. Each part
 * gets its own streaming pass, and places left empty are dropped. The remaining functions test
 * those texts for the checked marks and name the places.
 */
#include "documents/outside_body.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <optional>

#include "documents/hidden_text.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

// PlaceTexts is indexed by static_cast<int>(OutsidePlace) and the index is cast back in
// ReadTextOutsideBody, so the seven places must take the values 0 to 6.
constexpr int kPlaceCount = 7;
using PlaceTexts = std::array<QString, kPlaceCount>;

constexpr QStringView kWordMl = u"http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr QStringView kStrictWordMl = u"http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr QStringView kOffice = u"urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr QStringView kText = u"urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr QStringView kStyle = u"urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr QStringView kDrawing = u"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";

// A part may use either the transitional or the strict WordprocessingML namespace; both count as
// Word's.
bool IsWordMl(QStringView ns) {
    return ns == kWordMl || ns == kStrictWordMl;
}

// Pieces of one place are joined with nothing between them, in the order they are read.
void Add(PlaceTexts& texts, OutsidePlace place, QStringView text) {
    texts[static_cast<int>(place)] += text;
}

// The text (w:t) of a whole part, or with `onlyTextBoxes` of its text boxes alone. A part that
// is not well-formed gives what was read before the fault.
void GatherWordText(const QByteArray& xmlBytes, OutsidePlace place, bool onlyTextBoxes,
                    PlaceTexts& texts) {
    QXmlStreamReader xml(xmlBytes);
    int textBoxDepth = 0;
    bool inText = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                if (IsWordMl(xml.namespaceUri())) {
                    // txbxContent is counted rather than flagged, so the end of a text box nested
                    // in another does not end the outer one; any Word start element other than w:t
                    // ends inText.
                    textBoxDepth += xml.name() == u"txbxContent";
                    inText = xml.name() == u"t";
                }
                break;
            case QXmlStreamReader::EndElement:
                if (IsWordMl(xml.namespaceUri())) {
                    textBoxDepth -= xml.name() == u"txbxContent";
                    inText = false;
                }
                break;
            case QXmlStreamReader::Characters:
                if (inText && (!onlyTextBoxes || textBoxDepth > 0))
                    Add(texts, place, xml.text());
                break;
            default:
                break;
        }
    }
}

// The text of the runs of a Word part that their own properties hide (hidden_text.h).
void GatherWordHiddenText(const QByteArray& xmlBytes, PlaceTexts& texts) {
    QXmlStreamReader xml(xmlBytes);
    int depth = 0;
    int runDepth = 0;         // of the run being read; 0 outside one
    int propertiesDepth = 0;  // of the run's own w:rPr; 0 outside it
    bool hidden = false;
    bool inText = false;
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                if (!IsWordMl(xml.namespaceUri()))
                    break;
                // Only the outermost run is tracked; its recorded depth lets the run's own w:rPr
                // be told apart from deeper ones.
                if (xml.name() == u"r" && runDepth == 0) {
                    runDepth = depth;
                } else if (xml.name() == u"rPr" && runDepth > 0 && depth == runDepth + 1) {
                    propertiesDepth = depth;
                } else if (xml.name() == u"vanish" && propertiesDepth > 0 &&
                           depth == propertiesDepth + 1) {
                    hidden = !SwitchesOff(xml.attributes().value(xml.namespaceUri().toString(),
                                                                 QStringLiteral("val")));
                } else {
                    inText = xml.name() == u"t";
                }
                break;
            case QXmlStreamReader::EndElement:
                // Closing the run clears `hidden`, so the next run starts shown.
                if (depth == runDepth) {
                    runDepth = 0;
                    hidden = false;
                }
                if (depth == propertiesDepth)
                    propertiesDepth = 0;
                inText = false;
                --depth;
                break;
            case QXmlStreamReader::Characters:
                if (inText && hidden)
                    Add(texts, OutsidePlace::kHiddenText, xml.text());
                break;
            default:
                break;
        }
    }
}

// The place an OpenDocument element opens, if it opens one.
std::optional<OutsidePlace> OdtPlaceOf(const QXmlStreamReader& xml) {
    const QStringView ns = xml.namespaceUri();
    const QStringView name = xml.name();
    // A note whose note-class is anything but "endnote", or is missing, goes to footnotes.
    if (ns == kText && name == u"note") {
        return xml.attributes().value(kText.toString(), QStringLiteral("note-class")) == u"endnote"
                   ? OutsidePlace::kEndnotes
                   : OutsidePlace::kFootnotes;
    }
    if (ns == kOffice && name == u"annotation")
        return OutsidePlace::kComments;
    if (ns == kDrawing && name == u"text-box")
        return OutsidePlace::kTextBoxes;
    if (ns == kStyle && name.startsWith(u"header"))  // header, header-left, header-first
        return OutsidePlace::kHeaders;
    if (ns == kStyle && name.startsWith(u"footer"))
        return OutsidePlace::kFooters;
    return std::nullopt;
}

// The paragraphs' text in notes, annotations, text boxes, headers and footers, and in the
// body's spans of a hidden style; a note's citation (its number) and an annotation's author
// and date are not text of the document.
void GatherOdtText(const QByteArray& xmlBytes, PlaceTexts& texts) {
    QXmlStreamReader xml(xmlBytes);
    // A stack of the places open around the reader; text goes to the innermost one, so a text box
    // inside a footnote gives its text to text boxes.
    struct Open {
        OutsidePlace place;
        int depth;
        int paragraphDepth;  // of the paragraphs around it, e.g. the body's around a note
    };
    std::vector<Open> places;
    int depth = 0;
    int paragraphDepth = 0;
    // Counts the text:note-citation elements that are open, so that a note's number is left out.
    int citationDepth = 0;
    OdtHiddenStyles hiddenStyles;
    int hiddenDepth = 0;  // of the hidden span being read in the body; 0 outside one
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
            case QXmlStreamReader::StartElement:
                ++depth;
                hiddenStyles.Note(xml);
                // Every start element reaches hiddenStyles before this test. A hidden span counts
                // only in the body: inside a paragraph, outside every place, and not already
                // within a hidden span.
                if (hiddenDepth == 0 && places.empty() && paragraphDepth > 0 &&
                    hiddenStyles.HidesSpan(xml)) {
                    hiddenDepth = depth;
                } else if (const std::optional<OutsidePlace> place = OdtPlaceOf(xml)) {
                    places.push_back({*place, depth, paragraphDepth});
                } else if (xml.namespaceUri() == kText) {
                    paragraphDepth += xml.name() == u"p" || xml.name() == u"h";
                    citationDepth += xml.name() == u"note-citation";
                }
                break;
            case QXmlStreamReader::EndElement:
                // Ends are matched in the order of the checks at the start: the hidden span first,
                // then the innermost place, then the paragraph and citation counts.
                if (depth == hiddenDepth) {
                    hiddenDepth = 0;
                } else if (!places.empty() && places.back().depth == depth) {
                    places.pop_back();
                } else if (xml.namespaceUri() == kText) {
                    paragraphDepth -= xml.name() == u"p" || xml.name() == u"h";
                    citationDepth -= xml.name() == u"note-citation";
                }
                --depth;
                break;
            case QXmlStreamReader::Characters:
                // Example: a note opened in a body paragraph records paragraphDepth 1. Its
                // citation and anything outside its own paragraphs sit at depth 1 and are skipped,
                // while its body paragraph sits at 2 and is taken. An annotation's author and date
                // are likewise outside its paragraphs.
                if (!places.empty() && paragraphDepth > places.back().paragraphDepth &&
                    citationDepth == 0)
                    Add(texts, places.back().place, xml.text());
                else if (hiddenDepth > 0 && places.empty())
                    Add(texts, OutsidePlace::kHiddenText, xml.text());
                break;
            default:
                break;
        }
    }
}

std::optional<OutsidePlace> WordPartPlace(const QString& entry) {
    // Relationship parts and entries not ending in .xml are skipped; only the file name decides,
    // so word/header1.xml and word/header2.xml both go to headers.
    if (entry.startsWith(u"_rels/") || entry.contains(u"/_rels/") || !entry.endsWith(u".xml"))
        return std::nullopt;
    const QString name = entry.section(u'/', -1);
    if (name == u"footnotes.xml")
        return OutsidePlace::kFootnotes;
    if (name == u"endnotes.xml")
        return OutsidePlace::kEndnotes;
    if (name == u"comments.xml")
        return OutsidePlace::kComments;
    if (name.startsWith(u"header"))
        return OutsidePlace::kHeaders;
    if (name.startsWith(u"footer"))
        return OutsidePlace::kFooters;
    return std::nullopt;
}

// Where the package's relationships put its main document; Word's usual place when they
// do not say.
QByteArray MainPartName(const ZipArchive& archive) {
    // A missing or unreadable _rels/.rels reads as empty, so nothing is found and the default
    // below is used.
    QXmlStreamReader xml(archive.Read("_rels/.rels", 1 << 20).ValueOr({}));
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"Relationship" &&
            xml.attributes().value(QStringLiteral("Type")).endsWith(u"/officeDocument")) {
            QString target = xml.attributes().value(QStringLiteral("Target")).toString();
            // Only the first Relationship of that type with a non-empty Target counts; a leading
            // slash is removed so the target matches an entry name.
            while (target.startsWith(u'/'))
                target.remove(0, 1);
            if (!target.isEmpty())
                return target.toUtf8();
        }
    }
    return QByteArrayLiteral("word/document.xml");
}

void GatherPackage(const ZipArchive& archive, PlaceTexts& texts) {
    // content.xml marks an OpenDocument package; styles.xml is read as well because it holds the
    // page styles' headers and footers.
    if (archive.Has("content.xml")) {
        for (const char* part : {"content.xml", "styles.xml"})
            GatherOdtText(archive.Read(part).ValueOr({}), texts);
        return;
    }
    // Every entry whose name matches is read, wherever it lies in the archive.
    for (const QString& entry : archive.Names()) {
        if (const std::optional<OutsidePlace> place = WordPartPlace(entry))
            GatherWordText(archive.Read(entry.toUtf8().constData()).ValueOr({}), *place, false,
                           texts);
    }
    const QByteArray main = archive.Read(MainPartName(archive).constData()).ValueOr({});
    // Most documents have neither: spare them a second parse.
    if (main.contains("txbxContent"))
        GatherWordText(main, OutsidePlace::kTextBoxes, true, texts);
    if (main.contains("vanish"))
        GatherWordHiddenText(main, texts);
}

}  // namespace

std::vector<OutsideText> ReadTextOutsideBody(const QByteArray& fileBytes) {
    PlaceTexts texts;
    // A zip that does not open gives no texts.
    if (LooksLikeZip(fileBytes)) {
        if (const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(fileBytes))
            GatherPackage(*archive, texts);
    } else if (fileBytes.left(4096).contains("<office:document")) {
        GatherOdtText(fileBytes, texts);  // a flat OpenDocument file holds every part
    }
    std::vector<OutsideText> outside;
    // The result follows the enum's order and leaves out places that got no text.
    for (int i = 0; i < kPlaceCount; ++i) {
        if (!texts[i].isEmpty())
            outside.push_back({static_cast<OutsidePlace>(i), std::move(texts[i])});
    }
    return outside;
}

std::vector<OutsideText> ReadTextOutsideBody(const QString& path) {
    QFile file(path);
    // Anything that is not a file, is larger than kUnpackedLimit or fails to open gives no texts,
    // just as a file with none does.
    if (!QFileInfo(path).isFile() || file.size() > kUnpackedLimit ||
        !file.open(QIODevice::ReadOnly)) {
        return {};
    }
    // Plain text, by far the most common, costs a glance at its start.
    const QByteArray head = file.peek(4096);
    if (!LooksLikeZip(head) && !head.contains("<office:document"))
        return {};
    // peek leaves the read position at the start, so readAll gets the whole file.
    return ReadTextOutsideBody(file.readAll());
}

std::vector<OutsidePlace> PlacesHoldingMarks(const std::vector<OutsideText>& outside,
                                             QStringView marks) {
    std::vector<OutsidePlace> places;
    // Each OutsideText that holds at least one mark adds its place once; e.g. marks "«»" and
    // footnotes containing "»" add kFootnotes.
    if (marks.isEmpty())
        return places;
    for (const OutsideText& text : outside) {
        const bool holds = std::any_of(marks.begin(), marks.end(),
                                       [&](QChar mark) { return text.text.contains(mark); });
        if (holds)
            places.push_back(text.place);
    }
    return places;
}

QString CheckedMarks(bool guillemets, bool curlyQuotes, bool parentheses, bool customPair,
                     QStringView customPairText) {
    // The marks form a plain run of characters: all four options with "[]" give "«»“”()[]", and
    // left(2) takes at most two UTF-16 units of the custom pair.
    QString marks;
    if (guillemets)
        marks += u"«»";
    if (curlyQuotes)
        marks += u"“”";
    if (parentheses)
        marks += u"()";
    if (customPair)
        marks += customPairText.left(2);
    return marks;
}

QString UncheckedPlacesNote(const std::vector<OutsidePlace>& places) {
    QStringList names;
    // Footnotes and endnotes share one name, as do headers and footers; each name is added once,
    // in the order its place first appears.
    auto name = [&](const QString& n) {
        if (!names.contains(n))
            names << n;
    };
    for (OutsidePlace place : places) {
        switch (place) {
            case OutsidePlace::kFootnotes:
            case OutsidePlace::kEndnotes:
                name(QStringLiteral("сноски"));
                break;
            case OutsidePlace::kHeaders:
            case OutsidePlace::kFooters:
                name(QStringLiteral("колонтитулы"));
                break;
            case OutsidePlace::kTextBoxes:
                name(QStringLiteral("надписи"));
                break;
            case OutsidePlace::kComments:
                name(QStringLiteral("примечания"));
                break;
            case OutsidePlace::kHiddenText:
                name(QStringLiteral("скрытый текст"));
                break;
        }
    }
    return names.isEmpty() ? QString() : QStringLiteral("Не проверены: ") + names.join(u", ");
}

QString PlaceKey(OutsidePlace place) {
    switch (place) {
        case OutsidePlace::kFootnotes:
            return QStringLiteral("footnotes");
        case OutsidePlace::kEndnotes:
            return QStringLiteral("endnotes");
        case OutsidePlace::kHeaders:
            return QStringLiteral("headers");
        case OutsidePlace::kFooters:
            return QStringLiteral("footers");
        case OutsidePlace::kTextBoxes:
            return QStringLiteral("textBoxes");
        case OutsidePlace::kComments:
            return QStringLiteral("comments");
        case OutsidePlace::kHiddenText:
            return QStringLiteral("hiddenText");
    }
    // Reached only for a value outside the seven listed.
    return {};
}

}  // namespace morv
