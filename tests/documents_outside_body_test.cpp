// Text the checks never see (notes, headers and footers, text boxes, comments): which places of
// a document hold any of the checked marks, in packages built here to show each case and in the
// word processor's own fixtures.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <vector>

#include "documents/outside_body.h"
#include "documents/zip_archive.h"
#include "documents_test_files.h"

namespace morv {
namespace {

using Places = std::vector<OutsidePlace>;

// Namespace declaration for WordprocessingML, put on each Word part's root element so that its w:
// prefixed elements resolve.
const QByteArray kW = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

// For example, WordPart("hdr", Paragraph("(1")) gives <w:hdr
// xmlns:w="…"><w:p><w:r><w:t>(1</w:t></w:r></w:p></w:hdr>; inner is pasted in unescaped, so
// callers may pass markup.
QByteArray WordPart(const char* root, const QByteArray& inner) {
    return "<w:" + QByteArray(root) + " " + kW + ">" + inner + "</w:" + root + ">";
}

// One paragraph holding one run of text; the text goes in as raw bytes, so the cases below spell
// their Cyrillic and marks directly in the source.
QByteArray Paragraph(const QByteArray& text) {
    return "<w:p><w:r><w:t>" + text + "</w:t></w:r></w:p>";
}

// A Word package: its main part's body, and one further part when `partName` is given.
QByteArray Docx(const QByteArray& body, const char* partName = nullptr,
                const QByteArray& part = {}) {
    // The main part always sits at word/document.xml with the given body wrapped in w:body,
    // whatever further part a case adds.
    const QByteArray document = WordPart("document", "<w:body>" + body + "</w:body>");
    // The content-types part holds no entries; each package here holds only it, the main part and
    // at most one further part.
    const QByteArray types = "<Types/>";
    // Without a partName the package has two entries; otherwise the further part is appended as a
    // third, and Value() unwraps the result of MakeZip.
    if (partName == nullptr)
        return MakeZip({{"[Content_Types].xml", types}, {"word/document.xml", document}}).Value();
    return MakeZip(
               {{"[Content_Types].xml", types}, {"word/document.xml", document}, {partName, part}})
        .Value();
}

// Declares every prefix that Odt's two parts and the OpenDocument cases use; each piece but the
// last ends in a space so the attributes stay apart once joined, and the caller supplies the
// closing ">".
const QByteArray kOdfNs = R"(xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
                          R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
                          R"(xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" )"
                          R"(xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" )"
                          R"(xmlns:dc="http://purl.org/dc/elements/1.1/")";

// An OpenDocument package; its content part declares a text style H that hides its text.
QByteArray Odt(const QByteArray& bodyText, const QByteArray& masterPage = {}) {
    // The automatic style H sets text:display="none", so a text:span naming H is hidden text,
    // while a span naming any other style, such as B, is ordinary body text.
    const QByteArray content =
        "<office:document-content " + kOdfNs +
        "><office:automatic-styles><style:style style:name=\"H\" style:family=\"text\">"
        "<style:text-properties text:display=\"none\"/></style:style></office:automatic-styles>"
        "<office:body><office:text>" +
        bodyText + "</office:text></office:body></office:document-content>";
    // Headers and footers of an OpenDocument live in styles.xml, inside the one master page,
    // rather than in content.xml with the notes, annotations and frames.
    const QByteArray styles = "<office:document-styles " + kOdfNs +
                              "><office:master-styles><style:master-page>" + masterPage +
                              "</style:master-page></office:master-styles>"
                              "</office:document-styles>";
    // The mimetype entry is listed first and flagged true, as in the package built in the limits
    // test.
    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text", true},
                    {"content.xml", content},
                    {"styles.xml", styles}})
        .Value();
}

// Reads the places outside the body from the package bytes and keeps only those whose text holds
// at least one character of marks.
Places Found(const QByteArray& file, const QString& marks) {
    return PlacesHoldingMarks(ReadTextOutsideBody(file), marks);
}

// Every case keeps the plain body "тело" and puts marked text in at most one other place; the
// expected list names each place reported, in order.
TEST(OutsideBody, FindsMarksInEachPlaceOfAWordDocument) {
    const struct {
        const char* name;
        QByteArray file;
        Places expected;
    } cases[] = {
        {"footnote",
         Docx(Paragraph("тело"), "word/footnotes.xml",
              WordPart("footnotes", "<w:footnote>" + Paragraph("«сноска") + "</w:footnote>")),
         {OutsidePlace::kFootnotes}},
        {"endnote",
         Docx(Paragraph("тело"), "word/endnotes.xml", WordPart("endnotes", Paragraph("сноска»"))),
         {OutsidePlace::kEndnotes}},
        {"header",
         Docx(Paragraph("тело"), "word/header2.xml", WordPart("hdr", Paragraph("(1"))),
         {OutsidePlace::kHeaders}},
        {"footer",
         Docx(Paragraph("тело"), "word/footer1.xml", WordPart("ftr", Paragraph("“"))),
         {OutsidePlace::kFooters}},
        {"comment",
         Docx(Paragraph("тело"), "word/comments.xml",
              WordPart("comments", Paragraph("см. «выше»"))),
         {OutsidePlace::kComments}},
        {"text box",
         Docx("<w:p><w:r><w:t>тело</w:t><w:drawing><w:txbxContent>" + Paragraph("«врезка»") +
              "</w:txbxContent></w:drawing></w:r></w:p>"),
         {OutsidePlace::kTextBoxes}},
        {"hidden run",
         Docx("<w:p><w:r><w:t>тело</w:t></w:r><w:r><w:rPr><w:vanish/></w:rPr><w:t>(скрыто"
              "</w:t></w:r></w:p>"),
         {OutsidePlace::kHiddenText}},
        // Marks the checks see, or that are no text at all, are no reason to warn.
        {"marks in the body only", Docx(Paragraph("«тело» (да)")), {}},
        {"hidden switched off, or only before a change",
         Docx("<w:p><w:r><w:rPr><w:vanish w:val=\"false\"/></w:rPr><w:t>«тело»</w:t></w:r>"
              "<w:r><w:rPr><w:rPrChange><w:rPr><w:vanish/></w:rPr></w:rPrChange></w:rPr>"
              "<w:t>(да)</w:t></w:r></w:p>"),
         {}},
        {"deleted text",
         Docx(Paragraph("тело"), "word/footnotes.xml",
              WordPart("footnotes",
                       "<w:p><w:del><w:r><w:delText>«</w:delText>"
                       "</w:r></w:del></w:p>")),
         {}},
        {"field instruction",
         Docx(Paragraph("тело"), "word/header1.xml",
              WordPart("hdr",
                       "<w:p><w:r><w:instrText>PAGE (x)"
                       "</w:instrText></w:r></w:p>")),
         {}},
        {"unchecked mark",
         Docx(Paragraph("тело"), "word/header1.xml", WordPart("hdr", Paragraph("[1] \"x\""))),
         {}},
    };
    // The same six marks for every case: guillemets, curly quotes and parentheses. That is why
    // "[1] \"x\"" in a header reports nothing: brackets and straight quotes are not among them.
    for (const auto& c : cases) {
        EXPECT_EQ(Found(c.file, QStringLiteral("«»“”()")), c.expected) << c.name;
    }
}

// Notes, annotations and frames appear inline in the body paragraph here, yet are reported as
// places outside it; headers and footers come from the master page instead.
TEST(OutsideBody, FindsMarksInEachPlaceOfAnOpenDocument) {
    const struct {
        const char* name;
        QByteArray file;
        Places expected;
    } cases[] = {
        {"footnote",
         Odt("<text:p>тело<text:note text:note-class=\"footnote\"><text:note-citation>1"
             "</text:note-citation><text:note-body><text:p>«сноска»</text:p></text:note-body>"
             "</text:note></text:p>"),
         {OutsidePlace::kFootnotes}},
        {"endnote",
         Odt("<text:p>тело<text:note text:note-class=\"endnote\"><text:note-body>"
             "<text:p>(i)</text:p></text:note-body></text:note></text:p>"),
         {OutsidePlace::kEndnotes}},
        {"annotation",
         Odt("<text:p>тело<office:annotation><dc:creator>Ред.</dc:creator>"
             "<text:p>“так”</text:p></office:annotation></text:p>"),
         {OutsidePlace::kComments}},
        {"text box",
         Odt("<text:p>тело<draw:frame><draw:text-box><text:p>«врезка»</text:p>"
             "</draw:text-box></draw:frame></text:p>"),
         {OutsidePlace::kTextBoxes}},
        {"header and footer",
         Odt("<text:p>тело</text:p>",
             "<style:header><text:p>«шапка»</text:p></style:header>"
             "<style:footer-left><text:p>(стр.)</text:p></style:footer-left>"),
         {OutsidePlace::kHeaders, OutsidePlace::kFooters}},
        // A citation such as "(1)" and an author's name are no text of the document.
        {"citation and author",
         Odt("<text:p>тело<text:note><text:note-citation>(1)</text:note-citation>"
             "<text:note-body><text:p>сноска</text:p></text:note-body></text:note>"
             "<office:annotation><dc:creator>«Ред.»</dc:creator><text:p>да</text:p>"
             "</office:annotation></text:p>"),
         {}},
        {"hidden span",
         Odt("<text:p>тело<text:span text:style-name=\"H\">«скрыто</text:span></text:p>"),
         {OutsidePlace::kHiddenText}},
        {"marks in the body only",
         Odt("<text:p>«тело» <text:span text:style-name=\"B\">(да)</text:span></text:p>"),
         {}},
    };
    // Compared against the same six marks as the Word cases, so the two formats report the same
    // places for like content.
    for (const auto& c : cases) {
        EXPECT_EQ(Found(c.file, QStringLiteral("«»“”()")), c.expected) << c.name;
    }
}

// Only the marks being checked count: a header holding "(" matters when parentheses are ticked,
// and a custom pair is looked for too.
TEST(OutsideBody, OnlyTheCheckedMarksCount) {
    // The header holds parentheses and a bracket pair but no quotes, so the result turns only on
    // which of those the marks include.
    const QByteArray file =
        Docx(Paragraph("тело"), "word/header1.xml", WordPart("hdr", Paragraph("(1) [a]")));
    // Worked from the cases: the third flag adds "()", which the header holds; the fourth flag
    // adds the custom pair "[]" only when it is set and the pair is not empty; the first two flags
    // add only marks the header lacks.
    const struct {
        QString marks;
        Places expected;
    } cases[] = {
        {CheckedMarks(true, true, false, false, u"[]"), {}},
        {CheckedMarks(false, false, true, false, u"[]"), {OutsidePlace::kHeaders}},
        {CheckedMarks(false, false, false, true, u"[]"), {OutsidePlace::kHeaders}},
        {CheckedMarks(false, false, false, true, u""), {}},
        {CheckedMarks(false, false, false, false, u"[]"), {}},
    };
    // EXPECT_EQ compares whole vectors, so an extra place or a different order fails the case.
    for (const auto& c : cases) {
        EXPECT_EQ(Found(file, c.marks), c.expected) << c.marks.toStdString();
    }
    // Flags in order add «», “”, () and then the custom pair; of "<>!" only the first two
    // characters are kept, giving «»“”()<>.
    EXPECT_EQ(CheckedMarks(true, true, true, true, u"<>!"), u"«»“”()<>"_qs);
}

// The word processor's fixtures hold a footnote, a comment and a header, none with a checked
// mark: nothing to say about «», but letters of a custom pair are found in all three. Hidden
// text, with a « of its own, is the whole of what the hidden fixtures keep from the checks.
TEST(OutsideBody, ReadsTheWordProcessorsFiles) {
    // In each hidden fixture, hidden text is the one and only place outside the body, so the note
    // for «» names hidden text alone.
    for (const char* name : {"hidden.docx", "hidden.odt", "hidden.fodt"}) {
        const std::vector<OutsideText> outside = ReadTextOutsideBody(test::DocumentFixture(name));
        ASSERT_EQ(outside.size(), 1u) << name;
        EXPECT_EQ(outside[0].place, OutsidePlace::kHiddenText) << name;
        EXPECT_EQ(outside[0].text, u" (скрыто: «уточнить датуПометка редактора: "_qs) << name;
        EXPECT_EQ(UncheckedPlacesNote(PlacesHoldingMarks(outside, u"«»")),
                  u"Не проверены: скрытый текст"_qs)
            << name;
    }
    // Expected in this order: footnotes, headers, comments, since the vectors are compared element
    // by element.
    const Places all{OutsidePlace::kFootnotes, OutsidePlace::kHeaders, OutsidePlace::kComments};
    for (const char* name : {"interview.docx", "interview.odt", "interview.fodt"}) {
        const std::vector<OutsideText> outside = ReadTextOutsideBody(test::DocumentFixture(name));
        // None of the checked marks appear outside the body in these fixtures, yet К or к turns up
        // in all three places, which shows that each place is read.
        EXPECT_EQ(PlacesHoldingMarks(outside, u"«»“”()"), Places{}) << name;
        EXPECT_EQ(PlacesHoldingMarks(outside, u"Кк"), all) << name;
    }
    // A plain text file and a truncated package both give an empty list rather than any failure.
    EXPECT_TRUE(ReadTextOutsideBody(test::DocumentFixture("utf8_lf.txt")).empty());
    EXPECT_TRUE(ReadTextOutsideBody(test::DocumentFixture("truncated.docx")).empty());
}

TEST(OutsideBody, TellsTheUserInOneLine) {
    // No places give an empty string, so there is nothing to show.
    EXPECT_EQ(UncheckedPlacesNote({}), QString());
    // Four places give three names: footnotes and endnotes share one word, which appears once.
    EXPECT_EQ(UncheckedPlacesNote({OutsidePlace::kFootnotes, OutsidePlace::kEndnotes,
                                   OutsidePlace::kFooters, OutsidePlace::kComments}),
              u"Не проверены: сноски, колонтитулы, примечания"_qs);
    EXPECT_EQ(UncheckedPlacesNote({OutsidePlace::kTextBoxes}), u"Не проверены: надписи"_qs);
    EXPECT_EQ(UncheckedPlacesNote({OutsidePlace::kComments, OutsidePlace::kHiddenText}),
              u"Не проверены: примечания, скрытый текст"_qs);
    // Each place also has a camel-case key; only the key for hidden text is fixed here.
    EXPECT_EQ(PlaceKey(OutsidePlace::kHiddenText), u"hiddenText"_qs);
}

}  // namespace
}  // namespace morv
