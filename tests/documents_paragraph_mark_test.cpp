// Word's paragraph properties taken apart into what stays with a paragraph and what goes with
// its mark, and put together again, as Word writes them: the mark's own run properties only
// (not those of a recorded older version), and attribute values that hold '>'.
#include <gtest/gtest.h>

#include "documents/word_paragraph_mark.h"

namespace morv {
namespace {

// Each case gives a pPr, what stays once the mark's parts are taken out, the revision elements
// taken from the mark's own rPr in the order written, and the sectPr. An rPr left empty goes with
// its revision, as in "<w:pPr></w:pPr>". An rPr that keeps other properties stays, short only its
// revision. A del whose author holds '>' is taken whole, and a revision with an end tag is taken
// as written. The rPr inside a pPrChange keeps its del.
TEST(ParagraphMark, SplitsTheMarksRevisionAndSectionFromTheRest) {
    const struct {
        const char* properties;
        const char* rest;
        std::vector<QString> revisions;
        const char* section;
    } cases[] = {
        {"", "", {}, ""},
        {"<w:pPr><w:jc w:val=\"both\"/></w:pPr>", "<w:pPr><w:jc w:val=\"both\"/></w:pPr>", {}, ""},
        {"<w:pPr><w:rPr><w:del w:id=\"7\" w:author=\"a>b\"/></w:rPr></w:pPr>",
         "<w:pPr></w:pPr>",
         {"<w:del w:id=\"7\" w:author=\"a>b\"/>"},
         ""},
        {"<w:pPr><w:rPr><w:ins w:id=\"1\"/><w:b/></w:rPr><w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr>"
         "</w:pPr>",
         "<w:pPr><w:rPr><w:b/></w:rPr></w:pPr>",
         {"<w:ins w:id=\"1\"/>"},
         "<w:sectPr><w:pgSz w:w=\"1\"/></w:sectPr>"},
        {"<w:pPr><w:rPr><w:moveFrom w:id=\"2\"></w:moveFrom></w:rPr><w:sectPr/></w:pPr>",
         "<w:pPr></w:pPr>",
         {"<w:moveFrom w:id=\"2\"></w:moveFrom>"},
         "<w:sectPr/>"},
        // An older version's properties keep their revision marks.
        {"<w:pPr><w:pPrChange w:id=\"3\"><w:pPr><w:rPr><w:del w:id=\"4\"/></w:rPr></w:pPr>"
         "</w:pPrChange></w:pPr>",
         "<w:pPr><w:pPrChange w:id=\"3\"><w:pPr><w:rPr><w:del w:id=\"4\"/></w:rPr></w:pPr>"
         "</w:pPrChange></w:pPr>",
         {},
         ""},
    };
    // SCOPED_TRACE puts the input into any failure message, so a failing case can be told from the
    // others in the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.properties);
        // The results go through toStdString so that gtest prints both sides as readable text when
        // they differ.
        const ParagraphMarkParts parts = SplitParagraphMark(QString::fromUtf8(c.properties));
        EXPECT_EQ(parts.properties.toStdString(), c.rest);
        EXPECT_EQ(parts.revisions, c.revisions);
        EXPECT_EQ(parts.section.toStdString(), c.section);
    }
}

// The expected strings give the order: the rPr first, with the revisions ahead of the run
// properties already there, then the sectPr, then any pPrChange last. Revisions given as del then
// ins come out as ins then del. A missing pPr or rPr is made, and a self-closing one is opened. An
// existing empty rPr is filled rather than joined by a second one.
TEST(ParagraphMark, PutsTheMarkBackInWordsOrder) {
    const struct {
        const char* properties;
        std::vector<QString> revisions;
        const char* section;
        const char* expected;
    } cases[] = {
        {"", {}, "", ""},
        {"", {"<w:del/>", "<w:ins/>"}, "", "<w:pPr><w:rPr><w:ins/><w:del/></w:rPr></w:pPr>"},
        {"<w:pPr/>", {}, "<w:sectPr/>", "<w:pPr><w:sectPr/></w:pPr>"},
        {"<w:pPr><w:jc w:val=\"left\"/><w:rPr/></w:pPr>",
         {"<w:del/>"},
         "",
         "<w:pPr><w:jc w:val=\"left\"/><w:rPr><w:del/></w:rPr></w:pPr>"},
        {"<w:pPr><w:rPr><w:b/></w:rPr><w:pPrChange w:id=\"1\"><w:pPr/></w:pPrChange></w:pPr>",
         {"<w:ins/>"},
         "<w:sectPr/>",
         "<w:pPr><w:rPr><w:ins/><w:b/></w:rPr><w:sectPr/><w:pPrChange w:id=\"1\"><w:pPr/>"
         "</w:pPrChange></w:pPr>"},
        {"<w:pPr><w:pPrChange w:id=\"1\"><w:pPr/></w:pPrChange></w:pPr>",
         {"<w:del/>"},
         "",
         "<w:pPr><w:rPr><w:del/></w:rPr><w:pPrChange w:id=\"1\"><w:pPr/></w:pPrChange></w:pPr>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        // "w:" is the prefix given to the pPr and rPr elements that have to be made.
        EXPECT_EQ(WithParagraphMark(QString::fromUtf8(c.properties), QStringLiteral("w:"),
                                    c.revisions, QString::fromUtf8(c.section))
                      .toStdString(),
                  c.expected);
    }
}

// The counter starts at 40. Each w:id on a revision element takes the next number, and the counter
// is left one past the last number given. Here two ids take 40 and 41, leaving 42. The r:id and
// w14:paraId attributes stay as they were. A value in single quotes is written back in double
// quotes.
TEST(ParagraphMark, CopiesGetRevisionNumbersOfTheirOwn) {
    int next = 40;
    EXPECT_EQ(WithFreshRevisionIds(QStringLiteral("<w:ins w:id=\"3\" w:author=\"x\"><w:r "
                                                  "r:id=\"rId1\" w14:paraId=\"1\"/>"
                                                  "<w:rPrChange w:id='9'/>"),
                                   QStringLiteral("w:"), next)
                  .toStdString(),
              "<w:ins w:id=\"40\" w:author=\"x\"><w:r r:id=\"rId1\" w14:paraId=\"1\"/>"
              "<w:rPrChange w:id=\"41\"/>");
    EXPECT_EQ(next, 42);
}

}  // namespace
}  // namespace morv
