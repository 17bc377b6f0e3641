// The body readers on the parts of Word's and OpenDocument's XML that the word processor's
// fixtures do not show: what Word itself writes (field codes, content controls, alternate
// content, a deleted paragraph mark, tab stops) and OpenDocument's white-space rules.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "body_reading.h"
#include "documents/body_text.h"
#include "documents/docx_body.h"
#include "documents/zip_archive.h"
#include "settings_test_files.h"

namespace morv {
namespace {

using test::Describe;
using test::Reading;
using test::ReadingOf;

// Wraps a fragment in a whole Word document part, so each case writes only what goes inside
// w:body. The w prefix is bound to `ns` (transitional by default) and mc to markup compatibility,
// which the alternate-content cases need. The fragment is pasted unescaped, so a broken fragment
// makes a broken document.
QByteArray WordDocument(const char* body, const char* ns =
                                              "http://schemas.openxmlformats.org/wordprocessingml/"
                                              "2006/main") {
    // Starting from a QByteArray makes every following + append bytes rather than add char
    // pointers.
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document xmlns:w=\"") + ns +
           "\" xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\"><w:body>" +
           body + "</w:body></w:document>";
}

// One table row: a label printed on failure, the fragment placed inside w:body (or inside
// office:text for OpenDocument), and the exact text expected. As the expectations show, paragraphs
// are joined by CR LF with none after the last, and line breaks come out as U+2028.
struct BodyCase {
    const char* what;
    const char* xml;
    const char16_t* text;
};

// Every case runs through both readers. ReadDocxBody gives the text checked here, and
// ReadDocxBodyWithStreamReader must give the same reading. A construct handled in one reader but
// not the other fails even when the text matches.
TEST(ReadDocxBody, WhatWordWrites) {
    const BodyCase cases[] = {
        {"tab stops are no tabs",
         "<w:p><w:pPr><w:tabs><w:tab w:val=\"left\" w:pos=\"720\"/></w:tabs></w:pPr>"
         "<w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p>",
         u"a\tb"},
        {"field code out, its result in",
         "<w:p><w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE "
         "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7"
         "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r></w:p>",
         u"7"},
        {"content control and hyperlink keep their text",
         "<w:p><w:sdt><w:sdtPr><w:alias w:val=\"x\"/></w:sdtPr><w:sdtContent><w:r><w:t>a</w:t>"
         "</w:r></w:sdtContent></w:sdt><w:hyperlink><w:r><w:t>b</w:t></w:r></w:hyperlink></w:p>",
         u"ab"},
        {"alternate content read once",
         "<w:p><mc:AlternateContent><mc:Choice Requires=\"w14\"><w:r><w:t>a</w:t></w:r>"
         "</mc:Choice><mc:Fallback><w:r><w:t>a</w:t></w:r></mc:Fallback></mc:AlternateContent>"
         "</w:p>",
         u"a"},
        {"text box left out",
         "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:drawing><w:txbxContent><w:p><w:r><w:t>box</w:t>"
         "</w:r></w:p></w:txbxContent></w:drawing></w:r></w:p>",
         u"a"},
        {"a deleted paragraph mark joins two paragraphs",
         "<w:p><w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr></w:pPr><w:r><w:t>one </w:t></w:r></w:p>"
         "<w:p><w:r><w:t>two</w:t></w:r></w:p><w:p><w:r><w:t>three</w:t></w:r></w:p>",
         u"one two\r\nthree"},
        {"moved text counted once, where it went",
         "<w:p><w:moveFrom><w:r><w:t>x</w:t></w:r></w:moveFrom><w:r><w:t>a</w:t></w:r>"
         "<w:moveTo><w:r><w:t>x</w:t></w:r></w:moveTo></w:p>",
         u"ax"},
        {"breaks and special hyphens",
         "<w:p><w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:cr/><w:t>c</w:t><w:noBreakHyphen/>"
         "<w:softHyphen/><w:t xml:space=\"preserve\"> d </w:t></w:r></w:p>",
         u"a\u2028b\u2028c\u2011\u00AD d "},
        {"nested table cells",
         "<w:tbl><w:tr><w:tc><w:tbl><w:tr><w:tc><w:p><w:r><w:t>in</w:t></w:r></w:p></w:tc></w:tr>"
         "</w:tbl><w:p/></w:tc></w:tr></w:tbl><w:p><w:r><w:t>out</w:t></w:r></w:p>",
         u"in\r\n\r\nout"},
        {"a line end inside w:t stays in its paragraph",
         "<w:p><w:r><w:t>a&#10;b&#13;c</w:t></w:r></w:p>", u"a b c"},
        {"a hidden run left out, its tab too",
         "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:rPr><w:b/><w:vanish/></w:rPr><w:t>«x</w:t><w:tab/>"
         "</w:r><w:r><w:t>b</w:t></w:r></w:p>",
         u"ab"},
        {"vanish switched off hides nothing",
         "<w:p><w:r><w:rPr><w:vanish w:val=\"false\"/></w:rPr><w:t>a</w:t></w:r><w:r><w:rPr>"
         "<w:vanish w:val=\"0\"/></w:rPr><w:t>b</w:t></w:r></w:p>",
         u"ab"},
        {"hidden before a tracked change is shown now",
         "<w:p><w:r><w:rPr><w:rPrChange w:id=\"1\"><w:rPr><w:vanish/></w:rPr></w:rPrChange>"
         "</w:rPr><w:t>a</w:t></w:r></w:p>",
         u"a"},
        {"a hidden paragraph mark hides no text",
         "<w:p><w:pPr><w:rPr><w:vanish/></w:rPr></w:pPr><w:r><w:t>a</w:t></w:r></w:p>"
         "<w:p><w:r><w:t>b</w:t></w:r></w:p>",
         u"a\r\nb"},
        {"no body", "", u""},
    };
    for (const BodyCase& c : cases) {
        const BodyText body = ReadDocxBody(WordDocument(c.xml));
        // Success is checked on its own because ValueOr({}) yields an empty string on failure.
        // Without that check, the "no body" case would pass even if the empty `<w:body></w:body>`
        // were refused.
        EXPECT_TRUE(body.Succeeded()) << c.what << ": " << Describe(body);
        EXPECT_EQ(body.ValueOr({}), QString::fromUtf16(c.text)) << c.what;
        EXPECT_TRUE(test::SameReading(body, ReadDocxBodyWithStreamReader(WordDocument(c.xml))))
            << c.what;
    }
}

// A document bound to the strict OOXML namespace must read exactly as the transitional one does.
TEST(ReadDocxBody, StrictNamespaceToo) {
    const BodyText body =
        ReadDocxBody(WordDocument("<w:p><w:r><w:t>strict</w:t></w:r></w:p>",
                                  "http://purl.oclc.org/ooxml/wordprocessingml/main"));
    EXPECT_EQ(body.ValueOr({}), u"strict"_qs) << Describe(body);
}

// Three outcomes are kept apart: a root other than w:document reads as kNotText, empty input as
// kMalformed, and mismatched tags as kMalformed with a position.
TEST(ReadDocxBody, OtherRootsAndBrokenXml) {
    EXPECT_EQ(ReadingOf(ReadDocxBody("<workbook/>")), Reading::kNotText);
    EXPECT_EQ(ReadingOf(ReadDocxBody("")), Reading::kMalformed);
    const BodyText broken = ReadDocxBody(WordDocument("<w:p>\n<w:r><w:t>a</w:r></w:p>"));
    EXPECT_EQ(ReadingOf(broken), Reading::kMalformed);
    EXPECT_EQ(broken.Message().line, 2);
}

// Entities that expand a thousand-fold per level: refused, not gigabytes of text.
TEST(ReadDocxBody, ExpandingEntitiesAreRefused) {
    // e0 is 10 characters, and each level holds ten references to the level below. That makes e1
    // 100 characters, and e9 10 × 10^9 = 10^10 characters from under a kilobyte of input.
    QByteArray entities = "<!ENTITY e0 \"aaaaaaaaaa\">";
    for (int level = 1; level <= 9; ++level) {
        entities += "<!ENTITY e" + QByteArray::number(level) + " \"";
        for (int i = 0; i < 10; ++i)
            entities += "&e" + QByteArray::number(level - 1) + ";";
        entities += "\">";
    }
    const BodyText body = ReadDocxBody(
        "<?xml version=\"1.0\"?><!DOCTYPE w:document [" + entities +
        "]><w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
        "<w:body><w:p><w:r><w:t>&e9;</w:t></w:r></w:p></w:body></w:document>");
    // The reading must end as kMalformed rather than succeed with expanded text; Describe shows
    // what came back if it does not.
    EXPECT_EQ(ReadingOf(body), Reading::kMalformed) << Describe(body);
}

// The fast reading takes libxml2 only where it is sure to read as the stream reader does. Held
// against the stream reader on Word's and LibreOffice's XML and on thousands of damaged,
// re-encoded and re-declared variants of it.
TEST(ReadDocxBody, FastAndThoroughReadingsAgree) {
    // The first seed is handwritten to mix the constructs the readers treat specially. It has a
    // deleted paragraph mark with a tracked change of paragraph properties, an escaped ampersand
    // and U+2029, CDATA holding CR LF, a tab and break, alternate content, and deleted text.
    std::vector<QByteArray> bases = {
        WordDocument("<w:p><w:pPr><w:rPr><w:del w:id=\"1\"/></w:rPr><w:pPrChange><w:pPr>"
                     "<w:del/></w:pPr></w:pPrChange></w:pPr><w:r><w:rPr><w:b/></w:rPr><w:t>one "
                     "&amp; &#x2029;</w:t></w:r></w:p><w:p><w:r><w:t><![CDATA[a\r\nb]]></w:t>"
                     "<w:tab/><w:br/></w:r><mc:AlternateContent><mc:Choice><w:r><w:t>c</w:t></w:r>"
                     "</mc:Choice><mc:Fallback><w:r><w:t>c</w:t></w:r></mc:Fallback>"
                     "</mc:AlternateContent><w:del><w:r><w:delText>x</w:delText></w:r></w:del>"
                     "</w:p><w:sectPr/>")};
    const std::filesystem::path data = test::TestDataDirectory();
    for (const char* name : {"documents/interview.docx", "documents/hidden.docx"}) {
        const std::string bytes = test::ReadBytes(data / name);
        const QByteArray zip(bytes.data(), qsizetype(bytes.size()));
        const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(zip);
        ASSERT_NE(archive, nullptr) << name;
        // ValueOr({}) would hide a failed read, so the assertion below refuses an empty base
        // rather than fuzzing nothing.
        bases.push_back(archive->Read("word/document.xml").ValueOr({}));
        ASSERT_FALSE(bases.back().isEmpty()) << name;
    }
    // The fuzzer's inputs: a byte that picks the reader, then the reader's input.
    for (const auto& entry : std::filesystem::directory_iterator(data / "documents_fuzz")) {
        const std::string bytes = test::ReadBytes(entry.path());
        // mid(1) drops the selector byte and keeps exactly the bytes that reader was given.
        bases.push_back(QByteArray(bytes.data(), qsizetype(bytes.size())).mid(1));
    }

    // Pieces spliced in at random offsets. They include entity declarations and references,
    // character references for CR, U+2029 and NUL, and CDATA. There are tags the readers treat
    // specially, bytes that break or switch the encoding, and a byte order mark. There are also
    // other XML declarations, namespace rebindings, lone markup characters and a duplicate
    // attribute.
    const char* const pieces[] = {"<!DOCTYPE w:document [<!ENTITY e \"&#13;x\">]>",
                                  "&e;",
                                  "&amp;",
                                  "&#13;",
                                  "&#xD;",
                                  "&#x2029;",
                                  "&#0;",
                                  "<![CDATA[a\r\nb]]>",
                                  "<w:t>",
                                  "</w:t>",
                                  "<w:p>",
                                  "</w:p>",
                                  "<w:pPr>",
                                  "</w:pPr>",
                                  "<w:del/>",
                                  "<w:rPr>",
                                  "</w:rPr>",
                                  "<w:r>",
                                  "</w:r>",
                                  "<w:vanish/>",
                                  "<w:vanish w:val=\"0\"/>",
                                  "<w:rPrChange>",
                                  "<mc:Fallback>",
                                  "</mc:Fallback>",
                                  "\xC3",
                                  "\xFF",
                                  "\xEF\xBB\xBF",
                                  "<?pi x?>",
                                  "<!-- c -->",
                                  " xmlns:q=\"\"",
                                  " xmlns:w=\"urn:other\"",
                                  "<q:x>",
                                  "<?xml version=\"1.0\" encoding=\"windows-1251\"?>",
                                  "<?xml version=\"1.1\"?>",
                                  "\r\n",
                                  "\r",
                                  "\t",
                                  "]]>",
                                  "<",
                                  ">",
                                  "&",
                                  "\"",
                                  "'",
                                  "\xE2\x80\xA9",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\xA0\x80",
                                  "x=\"1\" x=\"2\"",
                                  "<w:t/>"};
    // A fixed seed makes the 6000 rounds the same on every run, so a failure reported with its
    // round number can be reproduced.
    std::mt19937 random(18);
    // Draws uniformly from 0 to n - 1; clamping the upper end at 0 keeps the range valid, so
    // pick(0) and pick(1) both return 0.
    auto pick = [&](qsizetype n) {
        return std::uniform_int_distribution<qsizetype>(0, std::max<qsizetype>(n - 1, 0))(random);
    };
    int differing = 0;
    // The run stops after five disagreements, so one systematic difference gives at most five
    // reports instead of thousands.
    for (int round = 0; round < 6000 && differing < 5; ++round) {
        QByteArray xml = bases[std::size_t(pick(qsizetype(bases.size())))];
        // 1 + pick(3) makes one to three changes per round. Round 0 makes none, so one unchanged
        // base is always compared too.
        for (int change = 0, changes = 1 + int(pick(3)); change < changes && round > 0; ++change) {
            // `at` runs from 0 to size, so an insertion or truncation can fall at the very end; a
            // replacement needs an existing byte, hence its bound check.
            const qsizetype at = pick(xml.size() + 1);
            switch (pick(4)) {
                case 0:
                    xml.insert(at, pieces[pick(std::size(pieces))]);
                    break;
                case 1:
                    // Removes 1 to 12 bytes; where that reaches past the end, QByteArray cuts the
                    // array at `at`.
                    xml.remove(at, 1 + pick(12));
                    break;
                case 2:
                    if (at < xml.size())
                        xml[at] = char(pick(256));
                    break;
                default:
                    // Truncating at `at` equal to the size leaves the input whole.
                    xml.truncate(at);
                    break;
            }
        }
        const BodyText fast = ReadDocxBody(xml);
        const BodyText thorough = ReadDocxBodyWithStreamReader(xml);
        // The fast and thorough readings are compared whole, not only their text, so failures and
        // their messages must agree as well.
        const bool same = test::SameReading(fast, thorough);
        if (!same)
            ++differing;
        // Only the first 2000 bytes of the input are printed, to keep a failure readable.
        EXPECT_TRUE(same) << "round " << round << ": " << xml.left(2000).toStdString() << "\n"
                          << Describe(fast) << "\nagainst\n"
                          << Describe(thorough);
    }
}

// `text` as the body of an OpenDocument content part, after the automatic styles `styles`.
QByteArray OdfContent(const char* text, const char* styles = "") {
    // Builds a content part declaring the office, style, fo, text, draw and table namespaces.
    // `styles` goes into automatic-styles, where a span's text:style-name can find it.
    return QByteArray(
               "<?xml version=\"1.0\"?><office:document-content "
               "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
               "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
               "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
               "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\" "
               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\">"
               "<office:automatic-styles>") +
           styles + "</office:automatic-styles><office:body><office:text>" + text +
           "</office:text></office:body></office:document-content>";
}

// Unlike the Word cases, these are checked against ReadOdtBody alone, with the three styles
// described below in scope.
TEST(ReadOdtBody, WhiteSpaceAndElements) {
    // Worked through the first case: leading white space is dropped and the run "\n\t " becomes
    // one space. The two trailing spaces become one kept space, giving "a b ". In the second,
    // text:c="3" yields three spaces, while a missing or unreadable count yields one. The two
    // empty paragraphs give a single CR LF between them.
    const BodyCase cases[] = {
        {"runs of white space are one space, none at the start", "<text:p>  a \n\t b  </text:p>",
         u"a b "},
        {"text:s counts, default one, bounded",
         "<text:p>a<text:s/>b<text:s text:c=\"3\"/>c<text:s text:c=\"x\"/></text:p>", u"a b   c "},
        {"a space after an element is kept", "<text:p><text:tab/> a<text:line-break/> b</text:p>",
         u"\t a\u2028 b"},
        {"spans, links and headings",
         "<text:h><text:number>1.</text:number>Глава</text:h><text:p><text:span>a</text:span>"
         "<text:a>b</text:a></text:p>",
         u"Глава\r\nab"},
        {"frames, annotations and notes left out",
         "<text:p>a<draw:frame><draw:text-box><text:p>box</text:p></draw:text-box></draw:frame>"
         "<office:annotation><text:p>note</text:p></office:annotation>b<text:note><text:note-body>"
         "<text:p>foot</text:p></text:note-body></text:note></text:p>",
         u"ab"},
        {"nested lists and a table",
         "<text:list><text:list-item><text:p>1</text:p><text:list><text:list-item><text:p>1.1"
         "</text:p></text:list-item></text:list></text:list-item></text:list><table:table>"
         "<table:table-row><table:table-cell><text:p>c</text:p></table:table-cell>"
         "</table:table-row></table:table>",
         u"1\r\n1.1\r\nc"},
        {"empty paragraphs kept", "<text:p/><text:p></text:p>", u"\r\n"},
        {"spans of a hidden style left out, others kept",
         "<text:p>a<text:span text:style-name=\"H\">«x <text:tab/></text:span> b<text:span "
         "text:style-name=\"B\">c</text:span><text:span text:style-name=\"P\">d</text:span>"
         "</text:p>",
         u"a bcd"},
    };
    // H hides its text; B is bold; P is a paragraph style, whatever its text properties say.
    const char* styles =
        "<style:style style:name=\"H\" style:family=\"text\"><style:text-properties "
        "text:display=\"none\"/></style:style><style:style style:name=\"B\" "
        "style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
        "<style:style style:name=\"P\" style:family=\"paragraph\"><style:text-properties "
        "text:display=\"none\"/></style:style>";
    for (const BodyCase& c : cases) {
        const BodyText body = ReadOdtBody(OdfContent(c.xml, styles));
        EXPECT_TRUE(body.Succeeded()) << c.what << ": " << Describe(body);
        EXPECT_EQ(body.ValueOr({}), QString::fromUtf16(c.text)) << c.what;
    }
}

// A few bytes asking for billions of spaces get a bounded number.
TEST(ReadOdtBody, AHugeSpaceCountIsBounded) {
    // Two billion spaces are asked for; the reading must still succeed, and with at most 4096
    // characters.
    const BodyText body =
        ReadOdtBody(OdfContent("<text:p><text:s text:c=\"2000000000\"/></text:p>"));
    ASSERT_TRUE(body.Succeeded()) << Describe(body);
    EXPECT_LE(body.Value().size(), 4096);
}

}  // namespace
}  // namespace morv
