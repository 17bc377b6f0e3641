// Small documents, written by hand, each showing one way an edit changes a document's
// paragraphs: joins across headings, frames and empty paragraphs, splits where Word's
// paragraph mark carries a tracked deletion or a section break, typing inside OpenDocument's
// runs of spaces, and the joins the structure cannot take. The in-place tests patch them; the
// word-processor check (office/office_samples.cpp) saves each as a package for LibreOffice and
// pandoc to read.
#pragma once

#include <QByteArray>
#include <QString>
#include <ostream>
#include <vector>

#include "documents/text_map.h"
#include "documents/zip_archive.h"

namespace morv::test {

// Hand-written structure cases, each pairing a fragment of paragraphs with one edit in the pane's
// text and the substrings the patched main part must or must not contain. StructureCases builds
// the table once and hands out the same vector on every call. A test takes a case's body through
// StructureCasePart to get a whole main part, patches it, then checks inOrder and absent against
// the result. The word-processor check then passes the patched part, together with the case's
// kind, to StructureCasePackage to get a package an office program can open. PrintTo gives each
// case its name in test output.
struct StructureCase {
    // Label only: PrintTo prints it in place of the whole struct, so it is what a failing
    // parameterized test shows.
    const char* name;
    // Picks the wrapper in StructureCasePart and StructureCasePackage: Docx gets the
    // WordprocessingML document and package, and every other kind falls through to the
    // OpenDocument ones.
    DocumentKind kind;
    const char* body;  // the paragraphs, inside w:body or office:text
    const char* from;  // in the pane's text (CR LF between paragraphs), once
    // The replacement for `from`. A CR LF in it splits a paragraph, and an empty string deletes.
    // For example, "\r\nДва " replaced by "" removes the empty paragraph's mark together with the
    // first word of the next paragraph.
    const char* to;
    // When true, the edit is expected as a tracked change. The tracked cases look for
    // text:change-start and text:change-end in OpenDocument, and for a w:ins whose author differs
    // from the body's own in Word.
    bool tracked = false;
    // Both refused cases, a join of two table cells and a join across a section break, leave
    // inOrder and absent empty, so nothing is checked in the output beyond the refusal itself.
    bool refused = false;              // the structure cannot take the edit
    // Each string must occur after the end of the one before it. In "typed inside a run of
    // spaces", a text:s with c="5" edited to "а  в   б" must become c="2", the letter, then c="3",
    // so that 2 + 3 keeps the five spaces.
    std::vector<const char*> inOrder;  // in the new main part, one after another
    // Each string must not occur anywhere in the new part. For example, "<text:p" in the
    // three-paragraph join proves that the empty paragraph and the last one were both taken into
    // the heading.
    std::vector<const char*> absent;   // nowhere in it
};

// Returns a reference to a function-local static, so the vector is built on the first call only,
// its initialization is thread-safe under C++11, and the reference stays valid for the rest of the
// program.
inline const std::vector<StructureCase>& StructureCases() {
    using K = DocumentKind;
    // Every entry gives all nine fields by position. That means the two flags come in the order
    // tracked, then refused, and swapping them would turn an ordinary case into a refused one.
    static const std::vector<StructureCase> cases = {
        {"heading joined with a paragraph that starts with a frame",
         K::Odt,
         "<text:h text:outline-level=\"1\">Заголовок</text:h><text:p><draw:frame "
         "draw:name=\"Рамка\" text:anchor-type=\"paragraph\" svg:width=\"4cm\"><draw:text-box>"
         "<text:p>Подпись к рамке</text:p></draw:text-box></draw:frame>Первый абзац.</text:p>"
         "<text:p>Второй абзац.</text:p>",
         "Заголовок\r\nПервый",
         "Заголовок Первый",
         false,
         false,
         {"<text:h text:outline-level=\"1\">Заголовок", "<draw:frame draw:name=\"Рамка\"",
          "</draw:frame>Первый абзац.</text:h>", "<text:p>Второй абзац.</text:p>"},
         {}},
        {"paragraph joined with the heading after it",
         K::Odt,
         "<text:p>Абзац.</text:p><text:h text:outline-level=\"2\">Заголовок</text:h>",
         "Абзац.\r\nЗаголовок",
         "Абзац. Заголовок",
         false,
         false,
         {"<text:p>Абзац.", "Заголовок</text:p>"},
         {"</text:h>"}},
        {"three paragraphs joined across an empty one",
         K::Odt,
         "<text:h text:outline-level=\"1\">Один</text:h><text:p/><text:p>три.</text:p>",
         "Один\r\n\r\nтри",
         "Один, три",
         false,
         false,
         {"<text:h text:outline-level=\"1\">Один,", "три.</text:h>"},
         {"<text:p"}},
        {"joined with a heading, then split in the joined text",
         K::Odt,
         "<text:h text:outline-level=\"1\">Заголовок</text:h><text:p>Начало абзаца и "
         "конец.</text:p>",
         "Заголовок\r\nНачало абзаца и",
         "Заголовок Начало абзаца\r\nи",
         false,
         false,
         {"<text:h text:outline-level=\"1\">Заголовок", "Начало абзаца</text:h>",
          "<text:h text:outline-level=\"1\">и конец.</text:h>"},
         {"</text:p>"}},
        {"empty paragraph joined with the next",
         K::Odt,
         "<text:p text:style-name=\"Standard\"/><text:p>Два и три.</text:p>",
         "\r\nДва ",
         "",
         false,
         false,
         {"<text:p text:style-name=\"Standard\">", "и три.</text:p>"},
         {"<text:p text:style-name=\"Standard\"/>", "Два"}},
        {"two list items joined",
         K::Odt,
         "<text:list><text:list-item><text:p>Первый пункт</text:p></text:list-item><text:list-item>"
         "<text:p>второй пункт</text:p><text:list><text:list-item><text:p>Вложенный</text:p>"
         "</text:list-item></text:list></text:list-item></text:list>",
         "пункт\r\nвторой",
         "пункт, второй",
         false,
         false,
         {"<text:list><text:list-item><text:p>Первый пункт,",
          "второй пункт</text:p><text:list><text:list-item><text:p>Вложенный</text:p>"},
         {}},
        {"a list item deleted",
         K::Odt,
         "<text:list><text:list-item><text:p>Первый</text:p></text:list-item><text:list-item "
         "text:start-value=\"2\"><text:p>Второй</text:p></text:list-item><text:list-item><text:p>"
         "Третий</text:p></text:list-item></text:list>",
         "Первый\r\nВторой\r\n",
         "Первый\r\n",
         false,
         false,
         {"<text:list><text:list-item><text:p>Первый</text:p></text:list-item><text:list-item>"
          "<text:p>Третий</text:p>"},
         {"Второй"}},
        {"typed inside a run of spaces",
         K::Odt,
         "<text:p>а<text:s text:c=\"5\"/>б</text:p>",
         "а     б",
         "а  в   б",
         false,
         false,
         {"а<text:s text:c=\"2\"/>в<text:s text:c=\"3\"/>б"},
         {}},
        {"split inside a run of spaces",
         K::Odt,
         "<text:p>а<text:s text:c=\"4\"/>б</text:p>",
         "а    б",
         "а  \r\n  б",
         false,
         false,
         {"а<text:s text:c=\"2\"/></text:p><text:p><text:s text:c=\"2\"/>б</text:p>"},
         {}},
        {"typed inside a run of spaces, tracked",
         K::Odt,
         "<text:p>а<text:s text:c=\"5\"/>б</text:p>",
         "а     б",
         "а  в   б",
         true,
         false,
         {"а<text:s text:c=\"2\"/><text:change-start", "в<text:change-end",
          "<text:s text:c=\"3\"/>б"},
         {}},
        {"two table cells joined",
         K::Odt,
         "<table:table><table:table-row><table:table-cell><text:p>Имя</text:p></"
         "table:table-cell><table:table-cell><text:p>Год</text:p></table:table-cell></"
         "table:table-row></table:table>",
         "Имя\r\nГод",
         "Имя Год",
         false,
         true,
         {},
         {}},
        {"split before a deleted paragraph mark",
         K::Docx,
         "<w:p w14:paraId=\"0A000001\"><w:pPr><w:pStyle w:val=\"Body\"/><w:rPr><w:del w:id=\"7\" "
         "w:author=\"Автор\" w:date=\"2020-01-01T00:00:00Z\"/></w:rPr></w:pPr><w:r><w:t>Первая "
         "половина, вторая половина</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\"> и "
         "следующий абзац.</w:t></w:r></w:p>",
         "половина, вторая",
         "половина,\r\nвторая",
         false,
         false,
         {"<w:p w14:paraId=\"0A000001\"><w:pPr><w:pStyle w:val=\"Body\"/></w:pPr>",
          "Первая половина,</w:t></w:r></w:p>",
          "<w:p><w:pPr><w:pStyle w:val=\"Body\"/><w:rPr><w:del w:id=\"7\" w:author=\"Автор\"",
          "вторая половина</w:t></w:r></w:p>", "<w:p><w:r><w:t xml:space=\"preserve\"> и"},
         {}},
        {"split before a deleted paragraph mark, tracked",
         K::Docx,
         "<w:p><w:pPr><w:rPr><w:del w:id=\"7\" w:author=\"Автор\" "
         "w:date=\"2020-01-01T00:00:00Z\"/></w:rPr></w:pPr><w:r><w:t>Первая половина, вторая "
         "половина</w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\"> и следующий "
         "абзац.</w:t></w:r></w:p>",
         "половина, вторая",
         "половина,\r\nвторая",
         true,
         false,
         {"<w:p><w:pPr><w:rPr><w:ins w:id=", "w:author=\"Корректор\"", "Первая половина,",
          "</w:p><w:p><w:pPr><w:rPr><w:del w:id=\"7\" w:author=\"Автор\"", "вторая половина"},
         {}},
        {"paragraph added after one whose mark is a tracked insertion, tracked",
         K::Docx,
         "<w:p><w:pPr><w:rPr><w:ins w:id=\"3\" w:author=\"Автор\" "
         "w:date=\"2020-01-01T00:00:00Z\"/></w:rPr></w:pPr><w:r><w:t>Первый.</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>Второй.</w:t></w:r></w:p>",
         "Первый.\r\n",
         "Первый.\r\nНовый.\r\n",
         true,
         false,
         {"<w:p><w:pPr><w:rPr><w:ins w:id=", "w:author=\"Корректор\"", "Первый.",
          "<w:ins w:id=\"3\" w:author=\"Автор\"", "Новый.", "Второй."},
         {}},
        {"two breaks typed at once, not tracked",
         K::Docx,
         "<w:p><w:r><w:t>Раз два три</w:t></w:r></w:p>",
         "Раз два",
         "Раз\r\n\r\nдва",
         false,
         false,
         {"Раз</w:t></w:r></w:p><w:p><w:r>", "</w:r></w:p><w:p><w:r>", "два три</w:t>"},
         {"<w:ins"}},
        {"split before a section break",
         K::Docx,
         "<w:p><w:pPr><w:jc w:val=\"both\"/><w:sectPr><w:pgSz w:w=\"11906\" "
         "w:h=\"16838\"/></w:sectPr></w:pPr><w:r><w:t>Конец раздела, и ещё.</w:t></w:r></w:p><w:p>"
         "<w:r><w:t>Новый раздел.</w:t></w:r></w:p>",
         "раздела, и",
         "раздела,\r\nи",
         false,
         false,
         {"<w:p><w:pPr><w:jc w:val=\"both\"/></w:pPr>", "Конец раздела,</w:t></w:r></w:p>",
          "<w:p><w:pPr><w:jc w:val=\"both\"/><w:sectPr>", "и ещё.", "Новый раздел."},
         {}},
        {"joined with a paragraph whose mark is deleted",
         K::Docx,
         "<w:p><w:r><w:t>Первый.</w:t></w:r></w:p><w:p><w:pPr><w:rPr><w:del w:id=\"3\" "
         "w:author=\"Автор\" w:date=\"2020-01-01T00:00:00Z\"/></w:rPr></w:pPr><w:r><w:t>Второй</"
         "w:t></w:r></w:p><w:p><w:r><w:t xml:space=\"preserve\"> с третьим.</w:t></w:r></w:p>",
         "Первый.\r\nВторой",
         "Первый. Второй",
         false,
         false,
         {"<w:p><w:pPr><w:rPr><w:del w:id=\"3\"", "Первый.", "Второй</w:t></w:r></w:p><w:p>",
          "с третьим."},
         {}},
        {"joined across a section break",
         K::Docx,
         "<w:p><w:pPr><w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/></w:sectPr></w:pPr><w:r>"
         "<w:t>Конец раздела.</w:t></w:r></w:p><w:p><w:r><w:t>Новый раздел.</w:t></w:r></w:p>",
         "раздела.\r\nНовый",
         "раздела. Новый",
         false,
         true,
         {},
         {}},
        {"split inside a tracked insertion",
         K::Docx,
         "<w:p><w:ins w:id=\"5\" w:author=\"Автор\" w:date=\"2020-01-01T00:00:00Z\"><w:r><w:t>"
         "Вставленный текст целиком</w:t></w:r></w:ins></w:p>",
         "текст целиком",
         "текст\r\nцеликом",
         false,
         false,
         {"<w:ins w:id=\"5\" w:author=\"Автор\"",
          "текст</w:t></w:r></w:ins></w:p><w:p><w:ins "
          "w:id=\"6\" w:author=\"Автор\"",
          "целиком"},
         {}},
        {"split inside a run with a formatting change",
         K::Docx,
         "<w:p><w:r><w:rPr><w:b/><w:rPrChange w:id=\"9\" w:author=\"Автор\" "
         "w:date=\"2020-01-01T00:00:00Z\"><w:rPr/></w:rPrChange></w:rPr><w:t>Жирный "
         "текст</w:t></w:r></w:p>",
         "Жирный текст",
         "Жирный\r\nтекст",
         false,
         false,
         {"<w:rPrChange w:id=\"9\"", "Жирный", "<w:rPrChange w:id=\"10\"", "текст"},
         {}},
        {"typed into an empty paragraph joined with the next",
         K::Docx,
         "<w:p w:rsidR=\"00A1\"/><w:p><w:r><w:t>Текст.</w:t></w:r></w:p>",
         "\r\nТекст.",
         "Новое: Текст.",
         false,
         false,
         {"<w:p w:rsidR=\"00A1\"><w:r><w:t xml:space=\"preserve\">Новое: </w:t></w:r>",
          "<w:r><w:t>Текст.</w:t></w:r></w:p>"},
         {"<w:p w:rsidR=\"00A1\"/>"}},
        {"paragraph added before one whose mark is deleted",
         K::Docx,
         "<w:p><w:pPr><w:rPr><w:del w:id=\"4\" w:author=\"Автор\" "
         "w:date=\"2020-01-01T00:00:00Z\"/></w:rPr></w:pPr><w:r><w:t>Первый</w:t></w:r></w:p><w:p>"
         "<w:r><w:t xml:space=\"preserve\"> абзац.</w:t></w:r></w:p>",
         "Первый",
         "Новый.\r\nПервый",
         false,
         false,
         {"Новый.</w:t></w:r></w:p>", "<w:del w:id=\"4\"", "Первый"},
         {"<w:del w:id=\"5\""}},
    };
    // Always the same object, so the parameterized tests and the office check see the same cases
    // in the same order.
    return cases;
}

// Google Test finds this overload by argument-dependent lookup and uses it to name a parameter in
// its messages; without it, it would dump the struct's bytes.
inline void PrintTo(const StructureCase& c, std::ostream* out) {
    *out << c.name;
}

// The main part around a case's paragraphs.
inline QByteArray StructureCasePart(const StructureCase& c) {
    // The Word wrapper declares the w namespace and also w14, which the first Docx split case uses
    // for its w14:paraId attribute. The xml:space prefix needs no declaration, since XML reserves
    // it.
    if (c.kind == DocumentKind::Docx) {
        // The body is placed between the w:body tags byte for byte, with no escaping or checking,
        // so each case's body must already be well-formed XML in these namespaces.
        return QByteArrayLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                   "<w:document "
                   "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
                   "xmlns:w14=\"http://schemas.microsoft.com/office/word/2010/wordml\"><w:body>") +
               c.body + QByteArrayLiteral("</w:body></w:document>");
    }
    // Any kind other than Docx is wrapped as OpenDocument content. The office, text, table, draw
    // and svg namespaces declared here cover every prefix the OpenDocument bodies use: text:h,
    // table:table, draw:frame and svg:width.
    return QByteArrayLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
               "office:version=\"1.2\"><office:body><office:text>") +
           c.body + QByteArrayLiteral("</office:text></office:body></office:document-content>");
}

// A package holding `part` as its main part, the least a word processor opens.
inline QByteArray StructureCasePackage(DocumentKind kind, const QByteArray& part) {
    // The Word package holds three entries. The content types entry maps the main part's name to
    // the main document type, the root relationships point the officeDocument relationship at
    // word/document.xml, and the last entry is `part` itself. Value() takes the archive out of
    // MakeZip's result.
    if (kind == DocumentKind::Docx) {
        return MakeZip({
                           {"[Content_Types].xml",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Types "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                            "content-types\"><Default "
                            "Extension=\"rels\" "
                            "ContentType=\"application/"
                            "vnd.openxmlformats-package.relationships+xml\"/><Default "
                            "Extension=\"xml\" ContentType=\"application/xml\"/><Override "
                            "PartName=\"/word/document.xml\" "
                            "ContentType=\"application/"
                            "vnd.openxmlformats-officedocument.wordprocessingml.document.main+"
                            "xml\"/></Types>"},
                           {"_rels/.rels",
                            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Relationships "
                            "xmlns=\"http://schemas.openxmlformats.org/package/2006/"
                            "relationships\"><Relationship "
                            "Id=\"rId1\" "
                            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/"
                            "officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
                           {"word/document.xml", part},
                       })
            .Value();
    }
    // The OpenDocument package puts mimetype first, as the format requires of that entry, and sets
    // the third field only on it. The manifest lists content.xml and styles.xml, and styles.xml
    // holds only empty styles sections, so the case's own part carries all of the text.
    return MakeZip({
                       {"mimetype", "application/vnd.oasis.opendocument.text", true},
                       {"META-INF/manifest.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest:manifest "
                        "xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                        "manifest:version=\"1.2\"><manifest:file-entry manifest:full-path=\"/\" "
                        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/"
                        "><manifest:file-entry "
                        "manifest:full-path=\"content.xml\" "
                        "manifest:media-type=\"text/xml\"/><manifest:file-entry "
                        "manifest:full-path=\"styles.xml\" "
                        "manifest:media-type=\"text/xml\"/></manifest:manifest>"},
                       {"styles.xml",
                        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles "
                        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                        "office:version=\"1.2\"><office:styles/><office:automatic-styles/>"
                        "<office:master-styles/></office:document-styles>"},
                       {"content.xml", part},
                   })
        .Value();
}

}  // namespace morv::test
