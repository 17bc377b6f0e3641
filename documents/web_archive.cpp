/*
 * Pulls the HTML page out of a MIME multipart message. The same helpers serve the message and each
 * of its parts: SplitHeaders cuts at the first blank line, ParseHeaders reads the header lines,
 * and HeaderValue and Parameter look up a header and one of its parameters.
 */
#include "documents/web_archive.h"

#include <QByteArrayList>

namespace morv {
namespace {

// A part's headers: "Name: value" lines, a value running on over lines that start with a
// blank. Names are lowered.
struct Header {
    QByteArray name;
    QByteArray value;
};

// Lines with no colon, or starting with one, are passed over. Example: "Content-Type: text/html;"
// then " charset=utf-8" gives one header, content-type, valued "text/html; charset=utf-8".
std::vector<Header> ParseHeaders(const QByteArray& block) {
    std::vector<Header> headers;
    for (QByteArray line : block.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t') && !headers.empty()) {
            headers.back().value += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.push_back(
                {line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return headers;
}

// The first header of that name wins, and `name` must be lower case to match. A missing header and
// an empty one both give an empty value.
QByteArray HeaderValue(const std::vector<Header>& headers, const char* name) {
    for (const Header& header : headers) {
        if (header.name == name)
            return header.value;
    }
    return {};
}

// A parameter of a header value: boundary="x" or charset=utf-8.
QByteArray Parameter(const QByteArray& value, const char* name) {
    // The first piece, the header's value itself, normally has no '=' and is passed over. Names
    // are compared lowered: `Boundary="abc"` gives abc.
    for (const QByteArray& piece : value.split(';')) {
        const QByteArray trimmed = piece.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals > 0 && trimmed.left(equals).trimmed().toLower() == name) {
            QByteArray result = trimmed.mid(equals + 1).trimmed();
            if (result.size() >= 2 && result.startsWith('"') && result.endsWith('"'))
                result = result.mid(1, result.size() - 2);
            return result;
        }
    }
    return {};
}

// Splits at the first empty line: headers, then the body.
std::pair<QByteArray, QByteArray> SplitHeaders(const QByteArray& part) {
    // Whichever blank line comes first counts, CR LF or bare LF: for "A: b\n\nbody" the headers
    // end at 4 and 2 bytes are skipped. With no blank line the whole part is headers.
    qsizetype end = part.indexOf("\r\n\r\n");
    qsizetype skip = 4;
    const qsizetype lf = part.indexOf("\n\n");
    if (end < 0 || (lf >= 0 && lf < end)) {
        end = lf;
        skip = 2;
    }
    if (end < 0)
        return {part, {}};
    return {part.left(end), part.mid(end + skip)};
}

// '=' before LF or CR LF is a soft line break and vanishes. Before two hex digits it becomes that
// byte ("=3D" gives '='). Otherwise it is kept as written.
QByteArray FromQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out += c;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\n') {  // a soft line break
            i += 1;
        } else if (i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
            i += 2;
        } else if (i + 2 < text.size()) {
            bool ok = false;
            const int byte = text.mid(i + 1, 2).toInt(&ok, 16);
            out += ok ? QByteArray(1, static_cast<char>(byte)) : text.mid(i, 3);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

// Only the first kilobyte, lowered, is looked at. Either a MIME-Version or multipart Content-Type
// header comes first, or other headers do and both a MIME-Version line and multipart/related
// appear later.
bool LooksLikeWebArchive(const QByteArray& bytes) {
    const QByteArray head = bytes.left(1024).toLower();
    return head.startsWith("mime-version:") || head.startsWith("content-type: multipart/") ||
           (head.contains("\nmime-version:") && head.contains("multipart/related"));
}

std::optional<QByteArray> PageOfWebArchive(const QByteArray& archive) {
    const auto [headerBlock, body] = SplitHeaders(archive);
    const QByteArray boundary =
        Parameter(HeaderValue(ParseHeaders(headerBlock), "content-type"), "boundary");
    if (boundary.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundary;
    // The CR is stripped only to compare with the delimiter, so parts keep their CR LF line ends.
    const QByteArrayList pieces = body.split('\n');
    // Rejoin the lines between delimiters into parts.
    std::vector<QByteArray> parts;
    QByteArray current;
    bool inPart = false;
    for (const QByteArray& line : pieces) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        // Text before the first delimiter is never collected. A delimiter followed by "--" is the
        // closing one, and nothing after it is collected.
        if (bare.startsWith(delimiter)) {
            if (inPart)
                parts.push_back(current);
            current.clear();
            inPart = !bare.mid(delimiter.size()).startsWith("--");
            continue;
        }
        if (inPart)
            current += line + '\n';
    }
    for (const QByteArray& part : parts) {
        const auto [block, content] = SplitHeaders(part);
        const std::vector<Header> headers = ParseHeaders(block);
        const QByteArray type = HeaderValue(headers, "content-type");
        if (!type.toLower().startsWith("text/html"))
            continue;
        const QByteArray encoding = HeaderValue(headers, "content-transfer-encoding").toLower();
        QByteArray page = content;
        // Other transfer encodings (7bit, 8bit, binary or none) are taken as they are.
        if (encoding == "quoted-printable")
            page = FromQuotedPrintable(content);
        else if (encoding == "base64")
            page = QByteArray::fromBase64(content);
        const QByteArray charset = Parameter(type, "charset");
        if (!charset.isEmpty())
            page.prepend("<meta charset=\"" + charset + "\">");
        return page;
    }
    return std::nullopt;
}

}  // namespace morv
