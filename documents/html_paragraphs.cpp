/*
 * Turns an HTML page into plain paragraphs joined by CRLF. libxml2's recovering HTML parser builds
 * a tree, and Paragraphs walks it depth first. Outside pre it collapses white space, br and pre
 * line ends become U+2028 line separators, and each block element closes a paragraph. Elements
 * such as head, script and style are skipped with their contents. Take ends the last paragraph, so
 * it comes after Walk.
 */
#include "documents/html_paragraphs.h"

#include <libxml/HTMLparser.h>
#include <libxml/tree.h>

#include <QStringList>
#include <string_view>

#include "encoding/utf8.h"

namespace morv {
namespace {

bool NameIs(const xmlNode* node, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        // xmlStrcasecmp ignores case, so "P" and "p" both match.
        if (xmlStrcasecmp(node->name, reinterpret_cast<const xmlChar*>(name)) == 0)
            return true;
    }
    return false;
}

bool IsLeftOut(const xmlNode* node) {
    return NameIs(node, {"head", "script", "style", "noscript", "template", "title"});
}

// A paragraph of its own, also when empty.
bool IsParagraph(const xmlNode* node) {
    return NameIs(node, {"p", "h1", "h2", "h3", "h4", "h5", "h6", "li", "dt", "dd", "pre",
                         "caption", "figcaption"});
}

// Breaks paragraphs, but makes none when it holds no text of its own.
bool IsContainer(const xmlNode* node) {
    return NameIs(node, {"div",    "ul",     "ol",   "dl",     "table",      "thead",   "tbody",
                         "tfoot",  "tr",     "td",   "th",     "blockquote", "section", "article",
                         "header", "footer", "nav",  "aside",  "main",       "address", "figure",
                         "hr",     "body",   "html", "center", "form",       "fieldset"});
}

class Paragraphs {
public:
    void Walk(const xmlNode* parent) {
        for (const xmlNode* node = parent->children; node != nullptr; node = node->next) {
            if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
                // libxml2 keeps node content as UTF-8 whatever the page's encoding.
                AddText(QString::fromUtf8(reinterpret_cast<const char*>(node->content)));
                continue;
            }
            if (node->type != XML_ELEMENT_NODE || IsLeftOut(node))
                continue;
            if (NameIs(node, {"br"})) {
                // A br breaks the line inside the paragraph; dropping the pending space keeps "a
                // <br> b" as "a", U+2028, "b".
                current_ += u'\u2028';
                pendingSpace_ = false;
                continue;
            }
            const bool paragraph = IsParagraph(node);
            if (!paragraph && !IsContainer(node)) {
                Walk(node);  // inline: part of the paragraph around it
                continue;
            }
            // Text before a block element becomes a paragraph of its own: "<div>a<p>b</p>c</div>"
            // gives "a", "b" and "c".
            End(false);
            // preDepth_ counts nested pre elements, so white space stays kept until the outermost
            // one closes.
            preDepth_ += NameIs(node, {"pre"});
            Walk(node);
            preDepth_ -= NameIs(node, {"pre"});
            // A paragraph element is kept even when empty, so "<p></p>" gives an empty line; a
            // container is kept only with text.
            End(paragraph);
        }
    }

    QString Take() {
        End(false);
        return paragraphs_.join(QStringLiteral("\r\n"));
    }

private:
    void AddText(const QString& text) {
        // Inside pre every character is kept, except that line feeds and U+2029 become U+2028 and
        // carriage returns are dropped, so CRLF gives one separator.
        if (preDepth_ > 0) {
            for (QChar c : text) {
                if (c == u'\n' || c == u'\u2029')
                    current_ += u'\u2028';
                else if (c != u'\r')
                    current_ += c;
            }
            return;
        }
        for (QChar c : text) {
            // U+2029 too: the pane's paragraphs are the page's, never a character's.
            if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\f' ||
                c == u'\u2029') {
                // A run of white space becomes one pending space, written only before the next
                // visible character. None is pending at a paragraph's start or just after a line
                // separator, so "  a  b " gives "a b".
                pendingSpace_ = !current_.isEmpty() && !current_.endsWith(u'\u2028');
            } else {
                if (pendingSpace_)
                    current_ += u' ';
                pendingSpace_ = false;
                current_ += c;
            }
        }
    }

    // Ends the paragraph under way: kept when it holds text or `always`.
    void End(bool always) {
        // A trailing line separator, as from a closing br, is dropped before the paragraph is
        // judged empty.
        if (current_.endsWith(u'\u2028'))
            current_.chop(1);
        if (!current_.isEmpty() || always)
            paragraphs_ << current_;
        current_.clear();
        pendingSpace_ = false;
    }

    QStringList paragraphs_;
    QString current_;
    bool pendingSpace_ = false;
    int preDepth_ = 0;
};

}  // namespace

QString HtmlParagraphs(const QByteArray& html) {
    if (html.isEmpty())
        return {};
    // The parser puts in the html and body elements a page leaves out: without them it nests
    // each paragraph in the one before.
    const int options =
        HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;
    // UTF-8 is named only when the bytes are valid UTF-8; otherwise nullptr leaves the encoding to
    // the parser.
    htmlDocPtr document = htmlReadMemory(
        html.constData(), static_cast<int>(html.size()), nullptr,
        IsValidUtf8(std::string_view(html.constData(), std::size_t(html.size()))) ? "UTF-8"
                                                                                  : nullptr,
        options);
    if (document == nullptr)
        return {};
    Paragraphs paragraphs;
    // Walking from the document node reaches the root element, while non-element nodes such as a
    // doctype are skipped by type.
    paragraphs.Walk(reinterpret_cast<const xmlNode*>(document));
    // The tree is freed before Take, which only joins the strings already collected.
    xmlFreeDoc(document);
    return paragraphs.Take();
}

}  // namespace morv
