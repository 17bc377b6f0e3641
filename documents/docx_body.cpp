// WordprocessingML: the body is w:body, paragraphs w:p hold runs w:r, whose text is w:t.
//
// Word gives every few words a run of their own with its properties, so most of a document's
// XML is never text. libxml2's SAX parser gets through it at about the speed of a plain pass;
// Qt's stream reader, several times slower, still reads whatever libxml2 would not read
// without a remark (a document type declaration and its entities, another encoding than
// UTF-8, an error, a warning), so that such documents read exactly as they always did and a
// broken one is reported where the stream reader finds the fault. Both feed the same rules.
#include "documents/docx_body.h"

#include <libxml/parser.h>
#include <libxml/parserInternals.h>

#include <QStringDecoder>
#include <QXmlStreamReader>
#include <cstring>
#include <optional>
#include <string_view>

#include "documents/hidden_text.h"
#include "documents/paragraph_builder.h"

namespace morv {
namespace {

// Elements and pieces of text between two questions to keepGoing.
constexpr int kEventsBetweenQuestions = 4096;

constexpr std::string_view kWordMl = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view kStrictWordMl = "http://purl.oclc.org/ooxml/wordprocessingml/main";
constexpr std::string_view kMarkupCompatibility =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";

// What the rules need to know of an element.
enum class Element {
    kForeign,   // of another namespace: its contents are read as if it were not there
    kFallback,  // mc:Fallback, the same content as the mc:Choice before it
    kDocument,
    kParagraph,
    kParagraphProperties,
    kPropertiesChange,  // w:pPrChange, w:rPrChange: the old properties, not the current ones
    kRun,
    kRunProperties,  // w:rPr: of a run, or elsewhere never body text
    kVanish,         // in a run's properties: the run is hidden (hidden_text.h)
    kDeletion,       // w:del, w:moveFrom
    kLeftOut,
    kText,
    kTab,
    kBreak,
    kNoBreakHyphen,
    kSoftHyphen,
    kOtherWordMl,
};

// `text` (UTF-8 or UTF-16 code units) is the ASCII `ascii`.
template <class Char>
bool Is(std::basic_string_view<Char> text, std::string_view ascii) {
    if (text.size() != ascii.size())
        return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
        if (text[i] != static_cast<Char>(static_cast<unsigned char>(ascii[i])))
            return false;
    }
    return true;
}

template <class Char>
bool IsWordMl(std::basic_string_view<Char> ns) {
    return Is(ns, kWordMl) || Is(ns, kStrictWordMl);
}

template <class Char>
Element Classify(std::basic_string_view<Char> ns, std::basic_string_view<Char> name) {
    if (!IsWordMl(ns)) {
        return Is(ns, kMarkupCompatibility) && Is(name, "Fallback") ? Element::kFallback
                                                                    : Element::kForeign;
    }
    struct Named {
        std::string_view name;
        Element element;
    };
    // Contents that are never body text: properties, deleted text, field codes, drawings and
    // text boxes, and the marks where footnotes and comments are anchored.
    static constexpr Named kNames[] = {{"p", Element::kParagraph},
                                       {"r", Element::kRun},
                                       {"t", Element::kText},
                                       {"rPr", Element::kRunProperties},
                                       {"rPrChange", Element::kPropertiesChange},
                                       {"vanish", Element::kVanish},
                                       {"pPr", Element::kParagraphProperties},
                                       {"tab", Element::kTab},
                                       {"ptab", Element::kTab},
                                       {"br", Element::kBreak},
                                       {"cr", Element::kBreak},
                                       {"noBreakHyphen", Element::kNoBreakHyphen},
                                       {"softHyphen", Element::kSoftHyphen},
                                       {"document", Element::kDocument},
                                       {"pPrChange", Element::kPropertiesChange},
                                       {"del", Element::kDeletion},
                                       {"moveFrom", Element::kDeletion},
                                       {"sectPr", Element::kLeftOut},
                                       {"tblPr", Element::kLeftOut},
                                       {"trPr", Element::kLeftOut},
                                       {"tcPr", Element::kLeftOut},
                                       {"tblGrid", Element::kLeftOut},
                                       {"delText", Element::kLeftOut},
                                       {"instrText", Element::kLeftOut},
                                       {"delInstrText", Element::kLeftOut},
                                       {"drawing", Element::kLeftOut},
                                       {"pict", Element::kLeftOut},
                                       {"object", Element::kLeftOut},
                                       {"footnoteReference", Element::kLeftOut},
                                       {"endnoteReference", Element::kLeftOut},
                                       {"commentReference", Element::kLeftOut},
                                       {"sym", Element::kLeftOut},
                                       {"fldData", Element::kLeftOut}};
    for (const Named& named : kNames) {
        if (Is(name, named.name))
            return named.element;
    }
    return Element::kOtherWordMl;
}

// The reading of a document, element by element as a parser meets them.
class BodyRules {
public:
    explicit BodyRules(qsizetype textLimit) : out_(textLimit) {}

    // False when the root is not Word's document: nothing more is to be read.
    bool Start(Element element) {
        if (!rootSeen_) {
            rootSeen_ = true;
            return element == Element::kDocument;
        }
        ++depth_;
        if (skipDepth_ > 0) {
            ++skipDepth_;
        } else if (runPropertiesDepth_ > 0) {
            if (element == Element::kPropertiesChange) {
                skipDepth_ = 1;
            } else if (++runPropertiesDepth_ == 2 && element == Element::kVanish) {
                hiddenRun_ = true;
            }
        } else if (propertiesDepth_ > 0) {
            // A paragraph's properties tell whether its mark is a tracked deletion (the
            // paragraph then runs on into the next one).
            if (element == Element::kPropertiesChange) {
                skipDepth_ = 1;
            } else {
                ++propertiesDepth_;
                propertiesDeleted_ = propertiesDeleted_ || element == Element::kDeletion;
            }
        } else {
            switch (element) {
                case Element::kFallback:
                case Element::kDeletion:
                case Element::kLeftOut:
                    skipDepth_ = 1;
                    break;
                case Element::kParagraphProperties:
                    propertiesDepth_ = 1;
                    propertiesDeleted_ = false;
                    break;
                case Element::kRun:
                    if (runDepth_ == 0)
                        runDepth_ = depth_;
                    break;
                case Element::kRunProperties:
                    if (runDepth_ > 0 && depth_ == runDepth_ + 1)
                        runPropertiesDepth_ = 1;
                    else
                        skipDepth_ = 1;
                    break;
                case Element::kParagraph:
                    if (paragraphDepth_++ == 0 && !runsOn_)
                        out_.BeginParagraph();
                    if (paragraphDepth_ > 1)
                        out_.BeginParagraph();  // not in Word's files; keep the text apart anyway
                    runsOn_ = false;
                    break;
                case Element::kText:
                    inText_ = true;
                    break;
                case Element::kTab:
                    AppendShown(u'\t');
                    break;
                case Element::kBreak:
                    AppendShown(u'\u2028');
                    break;
                case Element::kNoBreakHyphen:
                    AppendShown(u'\u2011');
                    break;
                case Element::kSoftHyphen:
                    AppendShown(u'\u00AD');
                    break;
                default:
                    break;
            }
        }
        return true;
    }

    void End(Element element) {
        const int depth = depth_;
        if (depth_ > 0)
            --depth_;
        if (skipDepth_ > 0) {
            --skipDepth_;
        } else if (runPropertiesDepth_ > 0) {
            --runPropertiesDepth_;
        } else if (element == Element::kRun && depth == runDepth_) {
            runDepth_ = 0;
            hiddenRun_ = false;
        } else if (propertiesDepth_ > 0) {
            if (--propertiesDepth_ == 0)
                markDeleted_ = propertiesDeleted_ || markDeleted_;
        } else if (element == Element::kText) {
            inText_ = false;
        } else if (element == Element::kParagraph && paragraphDepth_ > 0 &&
                   --paragraphDepth_ == 0) {
            runsOn_ = markDeleted_;
            markDeleted_ = false;
        }
    }

    bool WantsText() const {
        return inText_ && paragraphDepth_ > 0 && skipDepth_ == 0 && propertiesDepth_ == 0 &&
               !hiddenRun_;
    }

    // Taken as it is and changed in place.
    void Text(QString& text) {
        // A line end in a w:t is no paragraph of Word's: keep the pane's paragraphs its own.
        text.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\u2029', u' ');
        out_.Append(text);
    }

    bool RootSeen() const { return rootSeen_; }
    QString Take() { return out_.Take(); }
    // The text grew past its limit: nothing more is kept, and reading may stop.
    bool Full() const { return out_.Full(); }
    qsizetype Limit() const { return out_.Limit(); }
    void Refuse() { out_.Refuse(); }

private:
    void AppendShown(QChar c) {
        if (!hiddenRun_)
            out_.Append(c);
    }

    ParagraphBuilder out_;
    bool rootSeen_ = false;
    int depth_ = 0;               // of the element open innermost, below the root
    int runDepth_ = 0;            // of the run being read; 0 outside one
    int runPropertiesDepth_ = 0;  // within the run's own properties
    bool hiddenRun_ = false;      // the run's properties hide it
    int skipDepth_ = 0;           // within an element whose contents are never body text
    int propertiesDepth_ = 0;     // within a paragraph's properties
    bool propertiesDeleted_ = false;
    int paragraphDepth_ = 0;
    bool inText_ = false;
    bool markDeleted_ = false;  // of the paragraph being read
    bool runsOn_ = false;       // the last paragraph's mark was deleted
};

std::u16string_view View(QStringView text) {
    return {text.utf16(), static_cast<std::size_t>(text.size())};
}

// libxml2 reads the document only when nothing in it could make it read it otherwise than
// the stream reader: no document type (entities, defaults), UTF-8 and no byte 0.
//
// A byte 0 is no character of XML, but libxml2 takes it for the end of its input: a document
// whose root ends before one would read as well-formed, whatever follows.
bool PlainUtf8Document(const QByteArray& xml) {
    if (xml.contains("<!DOCTYPE") || xml.contains('\0'))
        return false;
    QByteArrayView head(xml);
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.sliced(3);
    if (!head.startsWith("<?xml"))
        return head.startsWith("<");
    const qsizetype end = head.indexOf("?>");
    if (end < 0)
        return false;
    const QByteArrayView declaration = head.first(end);
    const qsizetype encoding = declaration.indexOf("encoding");
    if (encoding < 0)
        return true;
    QByteArrayView value = declaration.sliced(encoding + 8).trimmed();
    if (!value.startsWith("="))
        return false;
    value = value.sliced(1).trimmed();
    if (value.isEmpty() || (value.front() != '"' && value.front() != '\''))
        return false;
    const qsizetype close = value.indexOf(value.front(), 1);
    return close > 0 && value.sliced(1, close - 1).compare("UTF-8", Qt::CaseInsensitive) == 0;
}

struct SaxReading {
    SaxReading(qsizetype textLimit, const KeepGoing& keepGoing, qint64 xmlSize)
        : rules(textLimit), keepGoing(keepGoing), xmlSize(xmlSize) {}
    xmlParserCtxtPtr parser = nullptr;
    BodyRules rules;
    const KeepGoing& keepGoing;
    qint64 xmlSize;
    int events = 0;  // since the last question
    bool stopped = false;
    // Each piece is decoded on its own: a U+FEFF at its start is text, no byte-order mark.
    QStringDecoder decoder{QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom};
    QString chunk;          // reused for each piece of text
    bool remarked = false;  // libxml2 said something: the stream reader reads it instead
    bool notText = false;

    static SaxReading& Of(void* context) { return *static_cast<SaxReading*>(context); }

    void Stop() { xmlStopParser(parser); }

    // Asks keepGoing now and then; stops the parser when it says no.
    void Count() {
        if (!keepGoing || ++events < kEventsBetweenQuestions)
            return;
        events = 0;
        const xmlParserInputPtr input = parser->input;
        const qint64 done = input != nullptr ? qint64(input->cur - input->base) : 0;
        if (!keepGoing(done, xmlSize)) {
            stopped = true;
            Stop();
        }
    }
};

std::string_view Utf8(const xmlChar* text) {
    return text == nullptr ? std::string_view()
                           : std::string_view(reinterpret_cast<const char*>(text));
}

// Names beyond ASCII are left to the stream reader: libxml2 takes the letters of the fifth
// edition of XML, Qt those of the editions before.
bool Ascii(const xmlChar* name) {
    if (name != nullptr) {
        for (; *name != 0; ++name) {
            if (*name >= 0x80)
                return false;
        }
    }
    return true;
}

void SaxRemark(void* context, const char*, ...);

void SaxStart(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri,
              int namespaceCount, const xmlChar** namespaces, int attributeCount, int,
              const xmlChar** attributes) {
    SaxReading& reading = SaxReading::Of(context);
    bool ascii = Ascii(localName) && Ascii(prefix);
    for (int i = 0; i < namespaceCount && ascii; ++i)
        ascii = Ascii(namespaces[2 * i]);  // prefix, then the name
    for (int i = 0; i < attributeCount && ascii; ++i)
        ascii = Ascii(attributes[5 * i]) && Ascii(attributes[5 * i + 1]);  // name, prefix
    if (!ascii) {
        SaxRemark(context, nullptr);
        return;
    }
    Element element = Classify(Utf8(uri), Utf8(localName));
    if (element == Element::kVanish) {
        for (int i = 0; i < attributeCount; ++i) {
            const xmlChar** attribute = attributes + 5 * i;  // name, prefix, URI, value, end
            const std::string_view value(reinterpret_cast<const char*>(attribute[3]),
                                         static_cast<std::size_t>(attribute[4] - attribute[3]));
            if (Utf8(attribute[0]) == "val" && IsWordMl(Utf8(attribute[2])) && SwitchesOff(value))
                element = Element::kOtherWordMl;  // w:vanish w:val="false" hides nothing
        }
    }
    if (!reading.rules.Start(element)) {
        reading.notText = true;
        reading.Stop();
    }
    reading.Count();
}

void SaxEnd(void* context, const xmlChar* localName, const xmlChar*, const xmlChar* uri) {
    SaxReading::Of(context).rules.End(Classify(Utf8(uri), Utf8(localName)));
}

void SaxCharacters(void* context, const xmlChar* text, int length) {
    SaxReading& reading = SaxReading::Of(context);
    reading.Count();
    if (!reading.rules.WantsText() || length <= 0)
        return;
    reading.chunk.resize(length);  // UTF-16 never needs more units than UTF-8 has bytes
    QChar* end = reading.decoder.appendToBuffer(
        reading.chunk.data(), QByteArrayView(reinterpret_cast<const char*>(text), length));
    reading.chunk.truncate(end - reading.chunk.constData());
    reading.rules.Text(reading.chunk);
    if (reading.rules.Full())
        reading.Stop();
}

void SaxRemark(void* context, const char*, ...) {
    SaxReading& reading = SaxReading::Of(context);
    reading.remarked = true;
    reading.Stop();
}

void SaxStructuredRemark(void* context, xmlErrorPtr) {
    SaxRemark(context, nullptr);
}

void SaxInstruction(void* context, const xmlChar* target, const xmlChar*) {
    if (!Ascii(target))
        SaxRemark(context, nullptr);
}

void Unheard(void*, const char*, ...) {}

// Nothing when libxml2 would not read it without a remark, or not as the stream reader does.
std::optional<BodyText> ReadWithLibxml2(const QByteArray& documentXml, const KeepGoing& keepGoing) {
    if (!PlainUtf8Document(documentXml))
        return std::nullopt;
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    (void)initialised;
    xmlSetGenericErrorFunc(nullptr, Unheard);

    SaxReading reading(TextLimitFor(documentXml.size()), keepGoing, documentXml.size());
    reading.parser =
        xmlCreateMemoryParserCtxt(documentXml.constData(), static_cast<int>(documentXml.size()));
    if (reading.parser == nullptr)
        return std::nullopt;
    xmlSAXHandler& sax = *reading.parser->sax;
    std::memset(&sax, 0, sizeof sax);
    sax.initialized = XML_SAX2_MAGIC;
    sax.startElementNs = SaxStart;
    sax.endElementNs = SaxEnd;
    sax.characters = SaxCharacters;
    sax.ignorableWhitespace = SaxCharacters;
    sax.cdataBlock = SaxCharacters;
    sax.processingInstruction = SaxInstruction;
    sax.warning = SaxRemark;
    sax.error = SaxRemark;
    sax.fatalError = SaxRemark;
    sax.serror = SaxStructuredRemark;
    reading.parser->userData = &reading;
    xmlParseDocument(reading.parser);
    const bool wellFormed = reading.parser->wellFormed != 0;
    xmlFreeParserCtxt(reading.parser);

    if (reading.stopped)
        return BodyText(Stopped{});
    if (reading.rules.Full())
        return BodyText(Failure{
            BodyFault{.kind = BodyFaultKind::kTooLong, .textLimit = reading.rules.Limit()}});
    // Another root is left to the stream reader too: it stops there, but it may have found a
    // fault a little further on by then, in the piece of input it decodes ahead.
    if (reading.remarked || reading.notText || !wellFormed || !reading.rules.RootSeen())
        return std::nullopt;
    return BodyText(reading.rules.Take());
}

}  // namespace

BodyText ReadDocxBody(const QByteArray& documentXml, const KeepGoing& keepGoing) {
    if (std::optional<BodyText> body = ReadWithLibxml2(documentXml, keepGoing))
        return std::move(*body);
    return ReadDocxBodyWithStreamReader(documentXml, keepGoing);
}

BodyText ReadDocxBodyWithStreamReader(const QByteArray& documentXml, const KeepGoing& keepGoing) {
    QXmlStreamReader xml(documentXml);
    BodyRules rules(TextLimitFor(documentXml.size()));
    if (EntitiesMayExpandPast(documentXml, rules.Limit()))
        rules.Refuse();
    int tokens = 0;
    while (!xml.atEnd() && !rules.Full()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (keepGoing && ++tokens % kEventsBetweenQuestions == 0 &&
            !keepGoing(xml.characterOffset(), documentXml.size())) {
            return Stopped{};
        }
        if (token == QXmlStreamReader::StartElement) {
            Element element = Classify(View(xml.namespaceUri()), View(xml.name()));
            if (element == Element::kVanish) {
                for (const QXmlStreamAttribute& attribute : xml.attributes()) {
                    if (attribute.name() == u"val" && IsWordMl(View(attribute.namespaceUri())) &&
                        SwitchesOff(attribute.value()))
                        element = Element::kOtherWordMl;
                }
            }
            if (!rules.Start(element))
                return Failure{BodyFault{.kind = BodyFaultKind::kNotText}};
        } else if (token == QXmlStreamReader::EndElement) {
            rules.End(Classify(View(xml.namespaceUri()), View(xml.name())));
        } else if (token == QXmlStreamReader::Characters && rules.WantsText()) {
            QString text = xml.text().toString();
            rules.Text(text);
        }
    }
    if (rules.Full())
        return Failure{BodyFault{.kind = BodyFaultKind::kTooLong, .textLimit = rules.Limit()}};
    if (xml.hasError() || !rules.RootSeen())
        return Failure{BodyFault{.kind = BodyFaultKind::kMalformed,
                                 .line = xml.lineNumber(),
                                 .column = xml.columnNumber()}};
    return rules.Take();
}

}  // namespace morv
