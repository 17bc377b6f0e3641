// Small hostile documents that ask for far more text than they hold: refused with a message
// that names the file, never gigabytes of memory.
#include <gtest/gtest.h>

#include "body_reading.h"
#include "documents/body_text.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"

namespace morv {
namespace {

using test::Describe;
using test::Reading;
using test::ReadingOf;

constexpr char kOdfNamespaces[] =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"";

// `uses` times an internal entity of 4,000 guillemets (each within the reader's own bound on
// one entity), after `padding` bytes of comment that hold no text.
QByteArray OdtWithEntity(int uses, qsizetype padding = 0) {
    QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE office:document-content [<!ENTITY g \"" +
                     QString(4000, u'«').toUtf8() + "\">]><office:document-content " +
                     kOdfNamespaces + "><!--" + QByteArray(padding, 'x') +
                     "--><office:body><office:text><text:p>";
    for (int i = 0; i < uses; ++i)
        xml += "&g;";
    return xml + "</text:p></office:text></office:body></office:document-content>";
}

QByteArray OdtWithSpaces(int elements) {
    QByteArray xml = QByteArray("<office:document-content ") + kOdfNamespaces +
                     "><office:body><office:text><text:p>";
    for (int i = 0; i < elements; ++i)
        xml += "<text:s text:c=\"4096\"/>";
    return xml + "</text:p></office:text></office:body></office:document-content>";
}

QByteArray DocxWithEntity(int uses) {
    QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE w:document [<!ENTITY g \"" +
                     QString(4000, u'«').toUtf8() +
                     "\">]><w:document "
                     "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                     "<w:body><w:p><w:r><w:t>";
    for (int i = 0; i < uses; ++i)
        xml += "&g;";
    return xml + "</w:t></w:r></w:p></w:body></w:document>";
}

struct ExpandingCase {
    const char* what;
    QByteArray xml;
    bool docx;
    Reading reading;
};

// 16 M characters are allowed to any document, and 16 per byte of its XML beyond that.
TEST(HostileDocument, TextBoundByTheSizeOfItsXml) {
    const ExpandingCase cases[] = {
        {"entity used a few times", OdtWithEntity(10), false, Reading::kRead},
        {"entity to 20 M characters from 20 KB", OdtWithEntity(5000), false, Reading::kTooLong},
        // Refused before reading: the reader would hand over all 400 M characters as one piece.
        {"entity to 400 M characters from 400 KB", OdtWithEntity(100000), false, Reading::kTooLong},
        {"the same with 2 MB of XML", OdtWithEntity(5000, 2 << 20), false, Reading::kRead},
        {"text:s to 20 M spaces from 120 KB", OdtWithSpaces(5000), false, Reading::kTooLong},
        {"text:s within the bound", OdtWithSpaces(1000), false, Reading::kRead},
        {"Word's text from an entity", DocxWithEntity(5000), true, Reading::kTooLong},
        {"Word's text, a few uses", DocxWithEntity(10), true, Reading::kRead},
    };
    for (const ExpandingCase& c : cases) {
        const BodyText body = c.docx ? ReadDocxBody(c.xml) : ReadOdtBody(c.xml);
        EXPECT_EQ(ReadingOf(body), c.reading) << c.what << ": " << Describe(body);
        if (c.reading == Reading::kTooLong)
            EXPECT_EQ(body.Message().textLimit, qsizetype{16} << 20) << c.what;
        else
            EXPECT_GT(body.ValueOr({}).size(), 0) << c.what;
    }
}

TEST(HostileDocument, RefusedWithAMessageNamingTheFile) {
    const QByteArray odt = MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text", true},
                                    {"content.xml", OdtWithEntity(5000)}})
                               .Value();
    ASSERT_LT(odt.size(), 4096);
    const TranscriptReading reading = ReadTranscriptBytes(QStringLiteral("бомба.odt"), odt);
    ASSERT_FALSE(reading.Succeeded());
    EXPECT_TRUE(reading.Message().contains(u"«бомба.odt»")) << reading.Message().toStdString();
    EXPECT_TRUE(reading.Message().contains(u"длиннее 16\u00A0777\u00A0216 знаков"))
        << reading.Message().toStdString();

    const TranscriptReading flat =
        ReadTranscriptBytes(QStringLiteral("flat.fodt"), OdtWithSpaces(5000));
    ASSERT_FALSE(flat.Succeeded());
    EXPECT_TRUE(flat.Message().contains(u"«flat.fodt»")) << flat.Message().toStdString();
}

}  // namespace
}  // namespace morv
