// A generated transcript as Word writes a document: paragraph properties, and runs of a few
// words each with their own properties, as spell checking and editing leave them.
#pragma once

#include <QList>
#include <QString>

namespace morv::bench {

inline QString EscapedForXml(QStringView text) {
    QString out = text.toString();
    return out.replace(u'&', QStringLiteral("&amp;"))
        .replace(u'<', QStringLiteral("&lt;"))
        .replace(u'>', QStringLiteral("&gt;"));
}

// word/document.xml for `text` (paragraphs joined by CR LF), a run every `wordsPerRun` words.
inline QByteArray WordDocumentXml(const QString& text, int wordsPerRun) {
    QString xml = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>");
    const QString run = QStringLiteral(
        "<w:r w:rsidRPr=\"00A1B2C3\"><w:rPr><w:rFonts w:ascii=\"Times New Roman\" "
        "w:hAnsi=\"Times New Roman\"/><w:sz w:val=\"24\"/><w:lang w:val=\"ru-RU\"/></w:rPr>"
        "<w:t xml:space=\"preserve\">%1</w:t></w:r>");
    for (QStringView paragraph : QStringView(text).split(u"\r\n")) {
        xml +=
            u"<w:p w:rsidR=\"00D4E5F6\"><w:pPr><w:spacing w:after=\"120\"/><w:jc "
            u"w:val=\"both\"/></w:pPr>";
        qsizetype start = 0;
        int words = 0;
        for (qsizetype i = 0; i <= paragraph.size(); ++i) {
            if (i < paragraph.size() && (paragraph[i] != u' ' || ++words % wordsPerRun != 0))
                continue;
            xml += run.arg(EscapedForXml(paragraph.sliced(start, i - start)));
            start = i;
        }
        xml += u"</w:p>";
    }
    xml += u"<w:sectPr/></w:body></w:document>";
    return xml.toUtf8();
}

}  // namespace morv::bench
