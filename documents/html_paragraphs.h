// HTML as the source pane takes text: paragraphs joined by CR LF, as a browser would break
// them. Read with libxml2's HTML parser, which takes the tag soup web editors write.
//
// Each paragraph-like element (p, h1–h6, li, dt, dd, pre, a table cell's text) is a paragraph,
// empty ones included; containers (div, ul, table, blockquote and the like) break paragraphs
// without making one; <br> is a line break within its paragraph (U+2028), except the last one
// of a paragraph, which a browser does not show either. White space runs fold into one space,
// as a browser shows them, except inside <pre>. Scripts, styles and the head are left out.
// The bytes are taken as UTF-8 when they are well-formed UTF-8, otherwise in the charset the
// page declares.
#pragma once

#include <QByteArray>
#include <QString>

namespace morv {

QString HtmlParagraphs(const QByteArray& html);

}  // namespace morv
