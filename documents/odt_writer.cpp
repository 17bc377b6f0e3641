/*
 * Builds an OpenDocument text from the pane's text. OdtContentXml cuts the text into lines at CR,
 * LF, CR LF and U+2029. AppendParagraph writes each line as one text:p, escaping XML's special
 * characters and writing tabs, U+2028 and the spaces XML would fold as elements. OdtPackage puts
 * that content.xml into a zip after the mimetype entry and a fixed manifest. CountOdtReplaced
 * counts the characters AppendParagraph turns into U+FFFD.
 */
#include "documents/odt_writer.h"

#include "documents/xml_chars.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

constexpr char kMimeType[] = "application/vnd.oasis.opendocument.text";

// U+2028 is not among these: it stays inside its paragraph and is written as text:line-break.
bool IsLineBreak(QChar c) {
    return c == u'\r' || c == u'\n' || c == u'\u2029';
}

void AppendSpaces(qsizetype count, QString& out) {
    out += count == 1 ? QStringLiteral("<text:s/>")
                      : QStringLiteral("<text:s text:c=\"%1\"/>").arg(count);
}

void AppendParagraph(QStringView line, QString& out) {
    if (line.isEmpty()) {
        out += u"<text:p/>";
        return;
    }
    out += u"<text:p>";
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u' ') {
            qsizetype run = 1;
            while (i + run < line.size() && line[i + run] == u' ')
                ++run;
            // One space between two characters of text is kept as typed; any other is not.
            const bool textBefore = i > 0 && line[i - 1] != u'\t' && line[i - 1] != u'\u2028';
            const bool textAfter =
                i + run < line.size() && line[i + run] != u'\t' && line[i + run] != u'\u2028';
            // E.g. "a b" keeps its plain space, "a  b" gives <text:s text:c="2"/>, and a single
            // space at either end of the line or next to a tab or U+2028 gives <text:s/>.
            if (run == 1 && textBefore && textAfter) {
                out += u' ';
            } else {
                AppendSpaces(run, out);
            }
            i += run - 1;
        } else if (c == u'\t') {
            out += u"<text:tab/>";
        } else if (c == u'\u2028') {
            out += u"<text:line-break/>";
        } else if (!IsXmlChar(line, i)) {
            out += u'\uFFFD';
        } else if (c == u'<') {
            out += u"&lt;";
        } else if (c == u'>') {
            out += u"&gt;";
        } else if (c == u'&') {
            out += u"&amp;";
        } else {
            out += c;
        }
    }
    out += u"</text:p>";
}

}  // namespace

QByteArray OdtContentXml(const QString& paneText) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<office:document-content"
        " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
        " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
        " office:version=\"1.2\"><office:body><office:text>");
    xml.reserve(xml.size() + paneText.size() + paneText.size() / 8);
    const QStringView text = paneText;
    qsizetype start = 0;
    // The loop runs on to i == size so the last line is written even with no break after it: "a\n"
    // gives a text:p for "a" and then an empty one.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsLineBreak(text[i]))
            continue;
        AppendParagraph(text.sliced(start, i - start), xml);
        // CR LF counts as one break; "\n\r" counts as two, with an empty paragraph between them.
        if (i + 1 < text.size() && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    xml += u"</office:text></office:body></office:document-content>\n";
    return xml.toUtf8();
}

qsizetype CountOdtReplaced(QStringView paneText) {
    qsizetype count = 0;
    for (qsizetype i = 0; i < paneText.size(); ++i) {
        // The same test AppendParagraph applies; line breaks and U+2028 never reach that test
        // there, so they are not counted here.
        if (!IsLineBreak(paneText[i]) && paneText[i] != u'\u2028' && !IsXmlChar(paneText, i))
            ++count;
    }
    return count;
}

NewZip OdtPackage(const QString& paneText) {
    const QByteArray manifest = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest"
        " xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
        " manifest:version=\"1.2\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
        " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\""
        " manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n");
    return MakeZip({
        {"mimetype", QByteArray(kMimeType), true},
        {"META-INF/manifest.xml", manifest},
        {"content.xml", OdtContentXml(paneText)},
    });
}

}  // namespace morv
