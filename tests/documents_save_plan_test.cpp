// The save policy, case by case: what a save writes, in which format and encoding, what it asks
// first and what it refuses.
#include "documents/save_plan.h"

#include <gtest/gtest.h>

#include "documents_test_files.h"

namespace morv {
namespace {

// Text builds a shown plain-text file with a Cyrillic path under /home/u, the given encoding and
// LF endings. Format and package keep ShownFile's defaults, so the plan sees a text file read in
// that code page.
ShownFile Text(TextEncoding encoding) {
    ShownFile shown;
    shown.path = QStringLiteral("/home/u/Интервью.txt");
    shown.layout = {encoding, LineEnding::Lf};
    return shown;
}

// Document builds a shown Word or OpenDocument file. Passing package as false marks a flat XML
// file, as the .fodt cases do, so PlanSave can tell a flat file from a package of the same format.
ShownFile Document(TranscriptFormat format, const char* name, bool package = true) {
    ShownFile shown;
    shown.path = QStringLiteral("/home/u/") + QString::fromUtf8(name);
    shown.format = format;
    // This Windows-1251 layout is not what a document's text copy gets: the case saving an .odt as
    // .txt expects UTF-8 with no question. Only the CRLF line ending carries over, through the
    // check on lineEnding below.
    shown.layout = {TextEncoding::Windows1251, LineEnding::CrLf};  // a copy's would-be layout
    shown.package = package;
    return shown;
}

// WrittenHere marks an .odt package as one this program wrote. The "written anew" case expects
// such a file to be rewritten with kOpenDocument rather than patched with kOverDocument.
ShownFile WrittenHere() {
    ShownFile shown = Document(TranscriptFormat::Odt, "Интервью.odt");
    shown.writtenHere = true;
    return shown;
}

// Each row gives the shown file, the chosen name, the format and the pane text, and then the whole
// plan PlanSave must return. Every kOverDocument row keeps outside texts, and every kOpenDocument
// row is marked writtenHere.
TEST(SavePlan, DecidesWhatToWriteAskAndRefuse) {
    // The storable text holds only letters and marks that the Windows-1251 code page has, so the
    // first case keeps that code page.
    const QString storable = QStringLiteral("Инт – «Где?»");
    // The same Windows-1251 file with this text asks for the UTF-8 fallback, while a UTF-16 file
    // simply stores it.
    const QString unstorable = QStringLiteral("Инт – «日本»");  // no such letters in a code page
    // pageBreak has a form feed and a vertical tab between its letters. Writing it as a new .odt
    // expects two odtReplacements, one for each, but an .odt saved in place reports 0.
    const QString pageBreak = QStringLiteral("а\fб\vв");
    const struct {
        const char* name;
        ShownFile shown;
        const char* path;  // under /home/u/
        TranscriptFormat format;
        QString text;
        SaveWay way;
        TextEncoding encoding;  // written, for plain text
        bool askUtf8;
        qsizetype odtReplacements;
        bool writtenHere;
        bool keepsOutside;
    } cases[] = {
        {"text saved in its own code page", Text(TextEncoding::Windows1251), "Интервью.txt",
         TranscriptFormat::PlainText, storable, SaveWay::kPlainText, TextEncoding::Windows1251,
         false, 0, false, false},
        {"a character the code page lacks asks for UTF-8", Text(TextEncoding::Windows1251),
         "Интервью.txt", TranscriptFormat::PlainText, unstorable, SaveWay::kPlainText,
         TextEncoding::Utf8, true, 0, false, false},
        {"UTF-16 stores everything", Text(TextEncoding::Utf16BE), "Интервью.txt",
         TranscriptFormat::PlainText, unstorable, SaveWay::kPlainText, TextEncoding::Utf16BE, false,
         0, false, false},
        {"text saved as a new .odt", Text(TextEncoding::Koi8R), "Интервью.odt",
         TranscriptFormat::Odt, pageBreak, SaveWay::kOpenDocument, TextEncoding::Koi8R, false, 2,
         true, false},
        {"no file yet, as text", ShownFile{}, "Расшифровка.txt", TranscriptFormat::PlainText,
         unstorable, SaveWay::kPlainText, TextEncoding::Utf8, false, 0, false, false},
        {"a .docx in place", Document(TranscriptFormat::Docx, "Интервью.docx"), "Интервью.docx",
         TranscriptFormat::Docx, storable, SaveWay::kOverDocument, TextEncoding::Utf8, false, 0,
         false, true},
        {"a .docx copied under a new name", Document(TranscriptFormat::Docx, "Интервью.docx"),
         "Копия.docx", TranscriptFormat::Docx, storable, SaveWay::kOverDocument, TextEncoding::Utf8,
         false, 0, false, true},
        {"a .docx as .odt is a new document", Document(TranscriptFormat::Docx, "Интервью.docx"),
         "Копия.odt", TranscriptFormat::Odt, pageBreak, SaveWay::kOpenDocument, TextEncoding::Utf8,
         false, 2, true, false},
        {"a document's text copy is UTF-8, with no question",
         Document(TranscriptFormat::Odt, "Интервью.odt"), "Интервью.txt",
         TranscriptFormat::PlainText, unstorable, SaveWay::kPlainText, TextEncoding::Utf8, false, 0,
         false, false},
        {"an .odt in place", Document(TranscriptFormat::Odt, "Интервью.odt"), "Интервью.odt",
         TranscriptFormat::Odt, pageBreak, SaveWay::kOverDocument, TextEncoding::Utf8, false, 0,
         false, true},
        {"a package is not copied under a flat file's name",
         Document(TranscriptFormat::Odt, "Интервью.odt"), "Копия.fodt", TranscriptFormat::Odt,
         storable, SaveWay::kOpenDocument, TextEncoding::Utf8, false, 0, true, false},
        {"a flat file is copied under a flat file's name",
         Document(TranscriptFormat::Odt, "Интервью.fodt", false), "Копия.fodt",
         TranscriptFormat::Odt, storable, SaveWay::kOverDocument, TextEncoding::Utf8, false, 0,
         false, true},
        {"a flat file is not copied under a package's name",
         Document(TranscriptFormat::Odt, "Интервью.fodt", false), "Копия.odt",
         TranscriptFormat::Odt, storable, SaveWay::kOpenDocument, TextEncoding::Utf8, false, 0,
         true, false},
        {"an .odt written here is written anew", WrittenHere(), "Интервью.odt",
         TranscriptFormat::Odt, storable, SaveWay::kOpenDocument, TextEncoding::Utf8, false, 0,
         true, false},
        {"text as .docx is refused", Text(TextEncoding::Utf8), "Интервью.docx",
         TranscriptFormat::Docx, storable, SaveWay::kRefused, TextEncoding::Utf8, false, 0, false,
         false},
        {"an .odt as .docx is refused", Document(TranscriptFormat::Odt, "Интервью.odt"),
         "Интервью.docx", TranscriptFormat::Docx, storable, SaveWay::kRefused, TextEncoding::Utf8,
         false, 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = QStringLiteral("/home/u/") + QString::fromUtf8(c.path);
        const SavePlan plan = PlanSave(c.shown, path, c.format, c.text);
        EXPECT_EQ(plan.way, c.way);
        EXPECT_EQ(plan.path, path);
        EXPECT_EQ(plan.format, c.format);
        // The encoding is checked only for plain-text saves. The line ending always comes from the
        // shown file, so a document's text copy takes CRLF from its layout.
        if (c.way == SaveWay::kPlainText) {
            EXPECT_EQ(plan.layout.encoding, c.encoding);
            EXPECT_EQ(plan.layout.lineEnding, c.shown.layout.lineEnding);
        }
        EXPECT_EQ(plan.askUtf8Fallback, c.askUtf8);
        EXPECT_EQ(plan.odtReplacements, c.odtReplacements);
        EXPECT_EQ(plan.writtenHere, c.writtenHere);
        EXPECT_EQ(plan.keepsOutsideTexts, c.keepsOutside);
        // A refusal message exists exactly when the way is kRefused. It names the chosen file
        // without the /home/u/ prefix and says a Word document can only come from a Word document.
        EXPECT_EQ(plan.refusal.isEmpty(), c.way != SaveWay::kRefused);
        if (c.way == SaveWay::kRefused) {
            EXPECT_EQ(plan.refusal,
                      QStringLiteral("Не удалось сохранить файл «%1»: документ Word получается "
                                     "только из документа Word.")
                          .arg(QString::fromUtf8(c.path)));
        }
    }
}

// SaveKindsFor puts the shown file's own kind first. The path suggested for that kind keeps the
// shown name: a.b.docx keeps its inner dot, a flat .fodt is offered as .odt because OpenDocument
// comes first, and with no file the name is Расшифровка.txt in the given directory.
TEST(SavePlan, OffersTheShownFilesOwnKindFirst) {
    using K = SaveKindId;
    const struct {
        const char* name;
        ShownFile shown;
        std::vector<SaveKindId> kinds;
        const char* suggested;  // for the first kind
    } cases[] = {
        {"no file", ShownFile{}, {K::kUtf8Text, K::kOpenDocument}, "/home/u/Расшифровка.txt"},
        {"text", Text(TextEncoding::Koi8R), {K::kText, K::kOpenDocument}, "/home/u/Интервью.txt"},
        {"Word",
         Document(TranscriptFormat::Docx, "a.b.docx"),
         {K::kWord, K::kOpenDocument, K::kUtf8Text},
         "/home/u/a.b.docx"},
        {"OpenDocument",
         Document(TranscriptFormat::Odt, "Интервью.fodt", false),
         {K::kOpenDocument, K::kUtf8Text},
         "/home/u/Интервью.odt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SaveKindsFor(c.shown), c.kinds);
        EXPECT_EQ(
            SuggestedSavePath(c.shown, SaveSuffix(c.kinds.front()), QStringLiteral("/home/u")),
            QString::fromUtf8(c.suggested));
    }
}

// The format is chosen by the last suffix, in any letter case. A .fodt name, a name with no suffix
// and a bare name "odt" all give PlainText, so this check never reports a flat OpenDocument file.
TEST(SavePlan, TellsTheFormatByTheChosenName) {
    const std::pair<const char*, TranscriptFormat> cases[] = {
        {"/t/a.docx", TranscriptFormat::Docx},     {"/t/a.DOCX", TranscriptFormat::Docx},
        {"/t/a.odt", TranscriptFormat::Odt},       {"/t/a.Odt", TranscriptFormat::Odt},
        {"/t/a.txt", TranscriptFormat::PlainText}, {"/t/a.fodt", TranscriptFormat::PlainText},
        {"/t/a", TranscriptFormat::PlainText},     {"/t/odt", TranscriptFormat::PlainText},
    };
    for (const auto& [path, format] : cases)
        EXPECT_EQ(FormatForSaveName(QString::fromUtf8(path)), format) << path;
}

// IsPackageFile goes by content, not by name: flat.odt holds XML and is not a package, and a
// missing file gives false rather than an error.
TEST(SavePlan, TellsAPackageByItsFirstBytes) {
    test::TemporaryDirectory dir;
    test::WriteBytes(dir / "flat.odt", "<?xml version=\"1.0\"?><office:document/>");
    EXPECT_TRUE(IsPackageFile(test::DocumentFixture("interview.docx")));
    EXPECT_TRUE(IsPackageFile(test::DocumentFixture("interview.odt")));
    EXPECT_FALSE(IsPackageFile(test::DocumentFixture("interview.fodt")));
    EXPECT_FALSE(IsPackageFile(test::PathIn(dir, "flat.odt")));
    EXPECT_FALSE(IsPackageFile(test::PathIn(dir, "missing.docx")));
}

}  // namespace
}  // namespace morv
