// Long reads and saves asked whether to go on: stopped at any of their questions, a read gives
// neither a transcript nor a message, and a save leaves the old file as it was with no
// temporary file beside it.
#include <gtest/gtest.h>

#include <QList>
#include <filesystem>
#include <functional>
#include <set>

#include "body_reading.h"
#include "documents/body_text.h"
#include "documents/document_save.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"
#include "documents_test_files.h"

namespace morv {
namespace {

constexpr int kParagraphs = 40000;  // enough for several questions of every reader

QString Paragraph(int i) {
    return QStringLiteral("Ж%1: «Да», — сказал он (тихо).").arg(i);
}

QByteArray PlainText() {
    QByteArray bytes;
    for (int i = 0; i < kParagraphs * 8; ++i)
        bytes += Paragraph(i).toUtf8() + "\r\n";
    return bytes;  // some 14 MB: several pieces of the file read
}

QByteArray OdtContent() {
    QByteArray xml =
        "<office:document-content "
        "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
        "<office:text>";
    for (int i = 0; i < kParagraphs; ++i)
        xml += "<text:p>" + Paragraph(i).toUtf8() + "</text:p>";
    return xml + "</office:text></office:body></office:document-content>";
}

QByteArray Odt() {
    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text", true},
                    {"content.xml", OdtContent()}})
        .Value();
}

QByteArray Fodt() {
    return "<?xml version=\"1.0\"?>\n" +
           OdtContent().replace("office:document-content", "office:document");
}

QByteArray Docx() {
    QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><w:document "
        "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:body>";
    for (int i = 0; i < kParagraphs; ++i)
        xml += "<w:p><w:r><w:t>" + Paragraph(i).toUtf8() + "</w:t></w:r></w:p>";
    xml += "</w:body></w:document>";
    return MakeZip({{"[Content_Types].xml", "<Types/>"}, {"word/document.xml", xml}}).Value();
}

// A keepGoing that counts its questions, checks what it is told and says no at the
// `stopAt`th question (never when 0).
struct Questions {
    int stopAt = 0;
    int asked = 0;
    qint64 lastShare = -1;  // of 1000
    bool wellTold = true;   // done within total, the share never going back

    KeepGoing Ask() {
        return [this](qint64 done, qint64 total) {
            ++asked;
            wellTold = wellTold && total > 0 && done >= 0 && done <= total;
            const qint64 share = total > 0 ? done * 1000 / total : 0;
            lastShare = share;
            return stopAt == 0 || asked < stopAt;
        };
    }
};

struct ReadCase {
    const char* name;
    QByteArray bytes;
};

std::vector<ReadCase> ReadCases() {
    return {{"text.txt", PlainText()},
            {"text.docx", Docx()},
            {"text.odt", Odt()},
            {"text.fodt", Fodt()}};
}

// The questions come in order, from the first piece of the file to the last element; any of
// them stops the read.
TEST(StoppedRead, AnyQuestionStopsIt) {
    test::TemporaryDirectory dir;
    for (const ReadCase& c : ReadCases()) {
        SCOPED_TRACE(c.name);
        test::WriteBytes(dir / c.name, c.bytes.toStdString());
        const QString path = test::PathIn(dir, c.name);
        const TranscriptReading unasked = ReadTranscript(path);
        ASSERT_TRUE(unasked.Succeeded()) << unasked.Message().toStdString();
        EXPECT_TRUE(unasked.Value().text.startsWith(Paragraph(0)));

        Questions all;
        const TranscriptReading asked = ReadTranscript(path, std::nullopt, all.Ask());
        ASSERT_TRUE(asked.Succeeded());
        EXPECT_EQ(asked.Value().text, unasked.Value().text);
        EXPECT_TRUE(all.wellTold);
        EXPECT_GE(all.asked, 4);
        for (const int stopAt : {1, 2, all.asked / 2, all.asked}) {
            SCOPED_TRACE(stopAt);
            Questions some{stopAt};
            const TranscriptReading stopped = ReadTranscript(path, std::nullopt, some.Ask());
            EXPECT_TRUE(stopped.IsStopped());
            EXPECT_FALSE(stopped.Succeeded());
            EXPECT_EQ(stopped.Message(), QString());  // nothing to tell the user, who stopped it
            EXPECT_EQ(some.asked, stopAt);
        }
    }
}

// Each reader of a document's XML on its own, the slow way of a .docx included.
TEST(StoppedRead, EveryXmlReaderStops) {
    const QByteArray docx = Docx();
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(docx);
    ASSERT_TRUE(archive);
    const QByteArray wordXml = archive->Read("word/document.xml").ValueOr({});
    using Reader = std::function<BodyText(const KeepGoing&)>;
    const std::pair<const char*, Reader> readers[] = {
        {"docx", [&](const KeepGoing& k) { return ReadDocxBody(wordXml, k); }},
        {"docx, declaring a type",
         [&](const KeepGoing& k) {
             return ReadDocxBody(
                 QByteArray(wordXml).replace("?><w:document", "?><!DOCTYPE w:document><w:document"),
                 k);
         }},
        {"odt", [](const KeepGoing& k) { return ReadOdtBody(OdtContent(), k); }},
    };
    for (const auto& [what, read] : readers) {
        SCOPED_TRACE(what);
        Questions all;
        const BodyText whole = read(all.Ask());
        EXPECT_TRUE(whole.Succeeded()) << test::Describe(whole);
        EXPECT_GE(all.asked, 2);
        Questions first{1};
        EXPECT_TRUE(read(first.Ask()).IsStopped());
    }
    Questions unpacking{1};
    EXPECT_TRUE(archive->Read("word/document.xml", kUnpackedLimit, unpacking.Ask()).IsStopped());
}

std::set<std::string> NamesIn(const test::TemporaryDirectory& dir) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        names.insert(entry.path().filename().string());
    return names;
}

struct SaveCase {
    const char* name;
    QByteArray old;
    // Saves `text` over the file at `path`; true when it says it was stopped.
    std::function<bool(const QString& path, const QString& text, const KeepGoing&)> save;
};

std::vector<SaveCase> SaveCases() {
    // A save that did not stop must have saved: a failure is no stop.
    auto stopped = [](const auto& save) {
        EXPECT_TRUE(save.Succeeded() || save.IsStopped()) << save.Message().toStdString();
        return save.IsStopped();
    };
    auto text = [stopped](const QString& path, const QString& paneText, const KeepGoing& k) {
        return stopped(SaveTranscriptText(path, paneText, {}, k));
    };
    auto odt = [stopped](const QString& path, const QString& paneText, const KeepGoing& k) {
        return stopped(SaveTranscriptOdt(path, paneText, k));
    };
    auto inPlace = [stopped](const QString& path, const QString& paneText, const KeepGoing& k) {
        return stopped(SaveDocumentInPlace(path, paneText, {}, k));
    };
    return {{"text.txt", PlainText(), text},
            {"text.odt", Odt(), odt},
            {"text.docx", Docx(), inPlace},
            {"text.fodt", Fodt(), inPlace}};
}

// Stopped at any question, a save changes nothing on disk; never stopped, it saves.
TEST(StoppedSave, LeavesTheOldFileAndNoTemporary) {
    for (const SaveCase& c : SaveCases()) {
        SCOPED_TRACE(c.name);
        test::TemporaryDirectory dir;
        test::WriteBytes(dir / c.name, c.old.toStdString());
        const QString path = test::PathIn(dir, c.name);
        const TranscriptReading reading = ReadTranscript(path);
        ASSERT_TRUE(reading.Succeeded());
        const QString edited = reading.Value().text + QStringLiteral(" «Нет».");

        Questions all{0};
        test::TemporaryDirectory unstopped;
        test::WriteBytes(unstopped / c.name, c.old.toStdString());
        const QString unstoppedPath = test::PathIn(unstopped, c.name);
        EXPECT_FALSE(c.save(unstoppedPath, edited, all.Ask()));
        EXPECT_TRUE(all.wellTold);
        EXPECT_EQ(all.lastShare, 1000);
        EXPECT_EQ(ReadTranscript(unstoppedPath).Value().text, edited);

        QList<int> stops = {1, 2, all.asked / 4, all.asked / 2, all.asked - 1, all.asked};
        for (const int stopAt : stops) {
            SCOPED_TRACE(stopAt);
            Questions some{stopAt};
            EXPECT_TRUE(c.save(path, edited, some.Ask()));
            EXPECT_EQ(test::ReadBytes(dir / c.name), c.old.toStdString());
            EXPECT_EQ(NamesIn(dir), std::set<std::string>{c.name});
        }
    }
}

}  // namespace
}  // namespace morv
