// A .docx whose body is an imported HTML page, as web editors export it: the page is read as
// paragraphs the way a browser shows it, in its place in the body, and such a document asks to
// be saved under a new name.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <optional>

#include "documents/html_paragraphs.h"
#include "documents/transcript_file.h"
#include "documents/web_archive.h"
#include "documents_test_files.h"

namespace morv {
namespace {

TEST(HtmlParagraphs, ReadsAPageAsABrowserShowsIt) {
    const struct {
        const char* what;
        QByteArray html;
        QString text;
    } cases[] = {
        {"white space folds", "<p>  a \n\t b  </p>\n\n<p>c</p>", u"a b\r\nc"_qs},
        {"inline elements run on", "<p>a <b>b</b><i>c</i> d</p>", u"a bc d"_qs},
        {"a line break, the last one not shown", "<p>a<br>b<br></p>", u"a\u2028b"_qs},
        {"an empty paragraph stays", "<p>a</p><p><br></p><p></p><p>b</p>", u"a\r\n\r\n\r\nb"_qs},
        {"containers make no paragraph", "<div><div>a</div></div><div></div><ul><li>b</li></ul>",
         u"a\r\nb"_qs},
        {"text beside blocks", "<div>a<p>b</p>c</div>", u"a\r\nb\r\nc"_qs},
        {"table cells", "<table><tr><td>a</td><td><p>b</p></td><td></td></tr></table>",
         u"a\r\nb"_qs},
        {"pre keeps its spaces", "<pre>a  b\n c</pre>", u"a  b\u2028 c"_qs},
        {"entities", "<p>&laquo;a&raquo;&nbsp;&#8220;b&#8221; &lt;c&gt;</p>",
         u"«a»\u00A0“b” <c>"_qs},
        {"head, style and script left out",
         "<html><head><title>t</title><style>p{}</style></head><body><script>x()</script>"
         "<p>a</p></body></html>",
         u"a"_qs},
        {"no markup at all", "просто текст", u"просто текст"_qs},
        {"a declared code page", "<meta charset=\"windows-1251\"><p>\xAB\xE4\xE0\xBB</p>",
         u"«да»"_qs},
        {"UTF-8 without a declaration", "<p>«да»</p>", u"«да»"_qs},
        {"a paragraph separator is no paragraph",
         "<p>a\xE2\x80\xA9"
         "b</p><pre>c\xE2\x80\xA9"
         "d</pre>",
         u"a b\r\nc\u2028d"_qs},
        {"nothing", "", QString()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HtmlParagraphs(c.html), c.text) << c.what;
    }
}

// A web archive's page: the first text/html part, its transfer encoding undone and read in
// the charset the part declares.
TEST(WebArchive, GivesItsPage) {
    auto archive = [](const QByteArray& parts) {
        return "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b1\"\r\n\r\n" +
               parts + "--b1--\r\n";
    };
    const QByteArray page = "<p>\xAB\xE4\xE0\xBB</p>";  // «да» in Windows-1251
    const struct {
        const char* what;
        QByteArray bytes;
        std::optional<QString> text;
    } cases[] = {
        {"base64 after a plain-text part",
         archive("--b1\r\nContent-Type: text/plain\r\n\r\n<p>no</p>\r\n"
                 "--b1\r\nContent-Type: text/html; charset=windows-1251\r\n"
                 "Content-Transfer-Encoding: base64\r\n\r\n" +
                 page.toBase64() + "\r\n"),
         u"«да»"_qs},
        {"quoted-printable, a soft line break",
         archive("--b1\r\nContent-Type: text/html;\r\n  charset=\"utf-8\"\r\n"
                 "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
                 "<p class=3D\"x\">=C2=AB=D0=B4=\r\n=D0=B0=C2=BB</p>\r\n"),
         u"«да»"_qs},
        {"no page in it", archive("--b1\r\nContent-Type: image/png\r\n\r\nPNG\r\n"), std::nullopt},
        {"no boundary", "MIME-Version: 1.0\r\nContent-Type: text/html\r\n\r\n<p>a</p>",
         std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(LooksLikeWebArchive(c.bytes)) << c.what;
        const std::optional<QByteArray> found = PageOfWebArchive(c.bytes);
        ASSERT_EQ(found.has_value(), c.text.has_value()) << c.what;
        if (found) {
            EXPECT_EQ(HtmlParagraphs(*found), *c.text) << c.what;
        }
    }
    EXPECT_FALSE(LooksLikeWebArchive("<!DOCTYPE html><p>a</p>"));
}

// The fixture as a web editor writes it (tests/data/documents/make_altchunk.py): Word's own
// paragraph first, then the page in its place.
// The same page as a web archive (MHT, quoted-printable), as html-docx-js writes it, reads the
// same.
class AltChunkFixture : public testing::TestWithParam<const char*> {};

TEST_P(AltChunkFixture, TheBodyIsReadThroughItsPage) {
    const TranscriptReading reading = ReadTranscript(test::DocumentFixture(GetParam()));
    ASSERT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
    EXPECT_EQ(reading.Value().format, TranscriptFormat::Docx);
    EXPECT_EQ(reading.Value().text,
              u"Интервью № 7\r\n"
              u"Инт – «Где вы учились?\r\n"
              u"Респ – В школе №\u00A05),\u2028потом «в техникуме».\r\n"
              u"\r\n"
              u"первый (пункт\r\n"
              u"второй\r\n"
              u"ячейка “один”\r\n"
              u"ячейка два\r\n"
              u"Конец"_qs);
    const QString why = reading.Value().saveAsOnlyReason;
    EXPECT_TRUE(why.contains(u"«%1»"_qs.arg(GetParam())) && why.contains(u"HTML"))
        << why.toStdString();
}

INSTANTIATE_TEST_SUITE_P(AsWebEditorsWriteIt, AltChunkFixture,
                         testing::Values("altchunk.docx", "altchunk_mht.docx"));

TEST(AltChunk, AnOrdinaryDocumentMaySaveInPlace) {
    const TranscriptReading ordinary = ReadTranscript(test::DocumentFixture("interview.docx"));
    ASSERT_TRUE(ordinary.Succeeded());
    EXPECT_EQ(ordinary.Value().saveAsOnlyReason, QString());
}

}  // namespace
}  // namespace morv
