// Edits that change a document's paragraphs, one small hand-made document each
// (patch_structure_cases.h): the patch reads back as the pane's text, keeps what the pane does
// not show where it was, gives Word's revision numbers once each and, tracked, rejecting the
// changes gives the old text back; or the structure refuses the edit with a message.
#include <gtest/gtest.h>

#include "body_reading.h"
#include "documents/body_text.h"
#include "documents/text_patch.h"
#include "documents_test_files.h"
#include "patch_structure_cases.h"
#include "tracked_changes_rejected.h"

namespace morv {
namespace {

using test::StructureCase;

// Picks the reader by kind. EXPECT rather than ASSERT lets a failed read return empty text, so the
// caller's comparison also fails and shows what came back.
QString Read(DocumentKind kind, const QByteArray& part) {
    const BodyText body = kind == DocumentKind::Docx ? ReadDocxBody(part) : ReadOdtBody(part);
    EXPECT_TRUE(body.Succeeded()) << test::Describe(body);
    return body.ValueOr({});
}

class PatchStructure : public testing::TestWithParam<StructureCase> {};

// Reads the case's part as the pane would, replaces the case's text in it, and patches the part
// with tracking switched on or off as the case says. It then checks the patch, or the refusal,
// against the case.
TEST_P(PatchStructure, ReadsBackOrIsRefused) {
    const StructureCase& c = GetParam();
    const QByteArray part = test::StructureCasePart(c);
    const QString text = Read(c.kind, part);
    const QString from = QString::fromUtf8(c.from);
    // The text to replace must occur exactly once, so the replace on the next lines edits only the
    // intended place.
    ASSERT_EQ(text.count(from), 1) << text.toStdString();
    QString edited = text;
    edited.replace(from, QString::fromUtf8(c.to));

    // The author and time are fixed, so the patch comes out the same on every run. The same author
    // is later used to reject the changes.
    TrackedChanges tracked;
    tracked.on = c.tracked;
    tracked.author = QStringLiteral("Корректор");
    tracked.time = QDateTime(QDate(2026, 12, 13), QTime(9, 0), Qt::UTC);
    const TextPatch patch = PatchDocumentText(c.kind, part, edited, tracked);
    // A refused case only needs the patch to fail and to say why; nothing else is checked.
    if (c.refused) {
        EXPECT_TRUE(patch.Failed());
        EXPECT_FALSE(patch.Message().isEmpty());
        return;
    }
    ASSERT_TRUE(test::Succeeded(patch));
    ASSERT_TRUE(patch.Value().changed);
    // The patched part must read back exactly as the edited pane text.
    EXPECT_EQ(Read(c.kind, patch.Value().xml).toStdString(), edited.toStdString());
    const QString xml = QString::fromUtf8(patch.Value().xml);
    // Each expected fragment must be found at or after the one before it, and a fragment may match
    // where the one before it did. Taking the maximum keeps a missing fragment, found at -1, from
    // moving the search back to the start.
    qsizetype at = 0;
    for (const char* expected : c.inOrder) {
        const qsizetype found = xml.indexOf(QString::fromUtf8(expected), at);
        EXPECT_GE(found, 0) << expected << "\nin\n" << xml.toStdString();
        at = std::max(at, found);
    }
    for (const char* unexpected : c.absent)
        EXPECT_FALSE(xml.contains(QString::fromUtf8(unexpected))) << unexpected;
    // RepeatedRevisionIds lists the ids that occur more than once, so the expected result is the
    // empty list. This is checked only for Word parts.
    if (c.kind == DocumentKind::Docx) {
        EXPECT_EQ(test::RepeatedRevisionIds(xml), std::vector<std::string>());
    }
    // For a tracked edit, rejecting every change by that author must read back as the text from
    // before the edit.
    if (c.tracked) {
        const QByteArray rejected =
            test::Rejected(xml, c.kind == DocumentKind::Odt, tracked.author);
        EXPECT_EQ(Read(c.kind, rejected).toStdString(), text.toStdString());
    }
}

// Builds the test name from the case's name in CamelCase. Letters and digits are kept, other
// characters are dropped, and the first letter or digit after them is capitalised. "two paragraphs
// joined" becomes "TwoParagraphsJoined". The unsigned char cast keeps isalnum and toupper defined
// for bytes above 127.
INSTANTIATE_TEST_SUITE_P(Cases, PatchStructure, testing::ValuesIn(test::StructureCases()),
                         [](const testing::TestParamInfo<StructureCase>& info) {
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (std::isalnum(static_cast<unsigned char>(*c))) {
                                     name += upper ? static_cast<char>(std::toupper(*c)) : *c;
                                     upper = false;
                                 } else {
                                     upper = true;
                                 }
                             }
                             return name;
                         });

}  // namespace
}  // namespace morv
