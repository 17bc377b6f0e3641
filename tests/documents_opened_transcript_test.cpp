// A transcript opened as the window opens it: text, stamp and outside texts from one reading,
// each the same as its own separate reading of the file gives.
#include "documents/opened_transcript.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "documents_test_files.h"

namespace morv {
namespace {

bool SameOutside(const std::vector<OutsideText>& a, const std::vector<OutsideText>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const OutsideText& x, const OutsideText& y) {
                          return x.place == y.place && x.text == y.text;
                      });
}

TEST(OpenTranscript, GivesWhatEachSeparateReadingGives) {
    for (const char* name :
         {"utf8_lf.txt", "windows1251_crlf.txt", "utf16le_crlf.txt", "interview.docx",
          "interview.odt", "interview.fodt", "altchunk.docx"}) {
        SCOPED_TRACE(name);
        const QString path = test::DocumentFixture(name);
        const TranscriptOpening opening = OpenTranscript(path);
        ASSERT_TRUE(test::Succeeded(opening));
        const OpenedTranscript& opened = opening.Value();
        const TranscriptReading reading = ReadTranscript(path);
        ASSERT_TRUE(test::Succeeded(reading));
        EXPECT_EQ(opened.path, QFileInfo(path).absoluteFilePath());
        EXPECT_EQ(opened.transcript.text, reading.Value().text);
        EXPECT_EQ(opened.transcript.format, reading.Value().format);
        EXPECT_EQ(opened.transcript.layout.encoding, reading.Value().layout.encoding);
        EXPECT_EQ(opened.transcript.layout.lineEnding, reading.Value().layout.lineEnding);
        EXPECT_EQ(opened.transcript.saveAsOnlyReason, reading.Value().saveAsOnlyReason);
        ASSERT_TRUE(opened.stamp.has_value());
        EXPECT_TRUE(opened.stamp == StampFile(path));
        EXPECT_TRUE(SameOutside(opened.outside, ReadTextOutsideBody(path)));
    }
}

// The stamp is of the bytes that were read: a file written again after the reading is a change.
TEST(OpenTranscript, StampsTheBytesItRead) {
    test::TemporaryDirectory dir;
    test::WriteBytes(dir / "t.txt", "«аб»");
    const TranscriptOpening opening = OpenTranscript(test::PathIn(dir, "t.txt"));
    ASSERT_TRUE(test::Succeeded(opening));
    ASSERT_TRUE(opening.Value().stamp.has_value());
    EXPECT_FALSE(ChangedSince(*opening.Value().stamp, test::PathIn(dir, "t.txt")));
    test::WriteBytes(dir / "t.txt", "«вгд»");
    EXPECT_TRUE(ChangedSince(*opening.Value().stamp, test::PathIn(dir, "t.txt")));
}

// A file that cannot be read fails with the reader's own message; stopped at any question, the
// opening is stopped and says nothing, never a failure.
TEST(OpenTranscript, FailsAsTheReaderDoesAndStopsWithoutAWord) {
    test::TemporaryDirectory dir;
    for (const char* name : {"missing.txt", "empty.txt", "interview.doc", "truncated.docx"}) {
        const QString path = QFileInfo::exists(test::DocumentFixture(name))
                                 ? test::DocumentFixture(name)
                                 : test::PathIn(dir, name);
        const TranscriptOpening opening = OpenTranscript(path);
        EXPECT_TRUE(opening.Failed()) << name;
        EXPECT_EQ(opening.Message(), ReadTranscript(path).Message()) << name;
    }
    for (const char* name : {"utf8_lf.txt", "interview.docx", "interview.fodt"}) {
        const QString path = test::DocumentFixture(name);
        int questions = 0;
        ASSERT_TRUE(OpenTranscript(path, std::nullopt, [&](qint64, qint64) {
                        ++questions;
                        return true;
                    }).Succeeded());
        for (int stopAt = 1; stopAt <= questions; ++stopAt) {
            int asked = 0;
            const TranscriptOpening stopped = OpenTranscript(
                path, std::nullopt, [&](qint64, qint64) { return ++asked < stopAt; });
            EXPECT_TRUE(stopped.IsStopped()) << name << " at " << stopAt;
            EXPECT_FALSE(stopped.Failed()) << name << " at " << stopAt;
            EXPECT_EQ(stopped.Message(), QString()) << name << " at " << stopAt;
        }
    }
}

}  // namespace
}  // namespace morv
