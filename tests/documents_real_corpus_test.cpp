// Documents that real word processors and libraries wrote, taken from public repositories
// (tests/data/real_documents/README.md names each source and licence): each one reads, its
// quotes and brackets are the ones pandoc reads in it, saving it unchanged leaves its bytes
// alone, and an edit saved in place touches the main text part only and reads back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <functional>

#include "documents/document_save.h"
#include "documents/transcript_file.h"
#include "documents/zip_archive.h"
#include "documents_test_files.h"
#include "stored_zip_entries.h"

namespace morv {
namespace {

using test::PathIn;
using test::StoredEntries;
using test::StoredEntry;
using test::TemporaryDirectory;

// The marks a proofreader ticks: « » “ ” ( ).
constexpr std::array<char16_t, 6> kMarks = {u'«', u'»', u'“', u'”', u'(', u')'};
using MarkCounts = std::array<qsizetype, kMarks.size()>;

MarkCounts CountMarks(const QString& text) {
    MarkCounts counts{};
    for (std::size_t i = 0; i < kMarks.size(); ++i)
        counts[i] = text.count(QChar(kMarks[i]));
    return counts;
}

std::string Show(const MarkCounts& counts) {
    std::string shown;
    for (std::size_t i = 0; i < kMarks.size(); ++i) {
        shown += QString(QChar(kMarks[i])).toStdString() + std::to_string(counts[i]) + ' ';
    }
    return shown;
}

struct CorpusFile {
    const char* name;
    // Where the two legitimately read different text: marks pandoc prints that are not the
    // document's own (its markup for superscripts, list numbers), marks in text pandoc leaves
    // out, and why. All zero where the two read the same text.
    MarkCounts pandocOnly;
    MarkCounts morvOnly;
    const char* why;
};

void PrintTo(const CorpusFile& file, std::ostream* out) {
    *out << file.name;
}

const std::vector<CorpusFile>& Corpus() {
    static const std::vector<CorpusFile> files = {
        {"pandoc-nested_smart_tags.docx", {}, {}, ""},
        {"pandoc-mendeley_citations.docx", {}, {}, ""},
        {"pandoc-nested_anchors_in_header.docx", {}, {}, ""},
        {"pandoc-inline_formatting.docx",
         {0, 0, 0, 0, 2, 2},
         {},
         "pandoc writes superscript and subscript as ^(...) and _(...)"},
        {"pandoc-deep_normalize.docx",
         {0, 0, 0, 0, 0, 1},
         {},
         "pandoc numbers the list item \"1)\""},
        {"pandoc-unicode.odt", {}, {}, ""},
        {"pandoc-orderedListHeader.odt", {}, {}, ""},
        {"python-docx-txt-font-props.docx",
         {0, 0, 0, 0, 2, 2},
         {},
         "pandoc writes superscript and subscript as ^(...) and _(...)"},
        {"python-docx-par-hyperlinks.docx", {}, {}, ""},
        {"mammoth-tables.docx", {}, {}, ""},
        {"mammoth-footnotes.docx", {}, {}, ""},
        {"word-extractor-bigfile-01.docx",
         {0, 0, 0, 0, 0, 3},
         {},
         "pandoc numbers the list items \"1)\" to \"3)\""},
        {"word-extractor-test07.docx",
         {0, 0, 0, 0, 1, 1},
         {},
         "pandoc prints the footnote, which Morv leaves out of the transcript"},
        {"word-extractor-test09.docx", {}, {}, ""},
        {"word-extractor-test01.docx", {}, {}, ""},
        {"odfpy-Electra.odt",
         {},
         {0, 0, 0, 0, 20, 20},
         "pandoc leaves out the text of a section (the licence at the end), which is body text"},
        {"odfpy-ClimateChange2.odt", {}, {}, ""},
        {"odfpy-serious_poem.odt", {}, {}, ""},
        {"odfpy-simpletable.odt", {}, {}, ""},
    };
    return files;
}

std::filesystem::path CorpusPath(const char* name) {
    return test::TestDataDirectory() / "real_documents" / name;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// What pandoc reads in the document, as plain text; empty when pandoc failed.
QString PandocText(const QString& pandoc, const QString& path) {
    QProcess process;
    process.start(pandoc, {QStringLiteral("-t"), QStringLiteral("plain"),
                           QStringLiteral("--wrap=none"), path});
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << "pandoc failed on " << path.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The first word of the first paragraph that has one and that `reader` (another reader's
// text) holds too, put between « and »; with no such paragraph, of the first with a word.
QString FirstWordQuoted(const QString& text, const QString& reader) {
    const QStringList paragraphs = text.split(QStringLiteral("\r\n"));
    auto hasWord = [](const QString& p) {
        return std::any_of(p.begin(), p.end(), [](QChar c) { return c.isLetter(); });
    };
    qsizetype chosen = -1;
    qsizetype offset = 0;
    qsizetype chosenOffset = 0;
    for (qsizetype i = 0; i < paragraphs.size(); offset += paragraphs[i].size() + 2, ++i) {
        if (!hasWord(paragraphs[i]))
            continue;
        if (chosen < 0) {
            chosen = i;
            chosenOffset = offset;
        }
        if (reader.contains(paragraphs[i].trimmed())) {
            chosen = i;
            chosenOffset = offset;
            break;
        }
    }
    qsizetype start = chosenOffset;
    while (start < text.size() && !text[start].isLetter())
        ++start;
    qsizetype end = start;
    while (end < text.size() && text[end].isLetter())
        ++end;
    QString edited = text;
    edited.insert(end, u'»');
    edited.insert(start, u'«');
    return edited;
}

class RealDocument : public testing::TestWithParam<CorpusFile> {};

TEST_P(RealDocument, ReadsLikePandocAndSavesInPlace) {
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    const CorpusFile& file = GetParam();
    const QString source = QString::fromStdString(CorpusPath(file.name).string());
    const QByteArray original = FileBytes(source);
    ASSERT_FALSE(original.isEmpty());

    const TranscriptReading reading = ReadTranscript(source);
    ASSERT_TRUE(reading.Succeeded()) << reading.Message().toStdString();
    const QString text = reading.Value().text;
    ASSERT_TRUE(std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }));
    const bool odt = reading.Value().format == TranscriptFormat::Odt;

    const QString pandocText = pandoc.isEmpty() ? QString() : PandocText(pandoc, source);
    if (!pandoc.isEmpty()) {
        MarkCounts byPandoc = CountMarks(pandocText);
        MarkCounts byMorv = CountMarks(text);
        for (std::size_t i = 0; i < kMarks.size(); ++i) {
            byPandoc[i] -= file.pandocOnly[i];
            byMorv[i] -= file.morvOnly[i];
        }
        EXPECT_EQ(Show(byMorv), Show(byPandoc)) << file.why;
    }

    const TemporaryDirectory directory;
    const QString copy = PathIn(directory, file.name);
    ASSERT_TRUE(QFile::copy(source, copy));
    const InPlaceSaving unchanged = SaveDocumentInPlace(copy, text);
    EXPECT_TRUE(test::Succeeded(unchanged));
    EXPECT_FALSE(unchanged.ValueOr(true));  // not written
    EXPECT_EQ(FileBytes(copy), original);

    const QString edited = FirstWordQuoted(text, pandocText);
    const InPlaceSaving save = SaveDocumentInPlace(copy, edited);
    ASSERT_TRUE(test::Succeeded(save));
    EXPECT_TRUE(save.Value());  // written
    const TranscriptReading again = ReadTranscript(copy);
    ASSERT_TRUE(again.Succeeded()) << again.Message().toStdString();
    EXPECT_EQ(again.Value().text, edited);

    if (!pandoc.isEmpty()) {
        // Another reader finds the edit too: the saved main part is still a document.
        MarkCounts expected = CountMarks(pandocText);
        ++expected[0];
        ++expected[1];
        EXPECT_EQ(Show(CountMarks(PandocText(pandoc, copy))), Show(expected));
    }

    const std::vector<StoredEntry> before = StoredEntries(original);
    const std::vector<StoredEntry> after = StoredEntries(FileBytes(copy));
    ASSERT_EQ(before.size(), after.size());
    const QByteArray mainPart = odt ? "content.xml" : "word/document.xml";
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i].name, after[i].name);
        if (before[i].name != mainPart) {
            EXPECT_TRUE(before[i] == after[i]) << before[i].name.toStdString();
        }
    }
}

// Edits a proofreader makes all over a transcript, on the pane's paragraphs.
struct WideEdit {
    const char* name;
    std::function<void(QStringList&)> edit;
};

// Where a paragraph of words splits: the first space after its middle, or -1.
qsizetype MiddleSpace(const QString& paragraph) {
    return paragraph.indexOf(u' ', paragraph.size() / 2);
}

const std::vector<WideEdit>& WideEdits() {
    static const std::vector<WideEdit> edits = {
        {"quotes changed to guillemets",
         [](QStringList& p) {
             for (QString& x : p)
                 x.replace(u'“', u'«').replace(u'”', u'»');
         }},
        {"every paragraph ends in !",
         [](QStringList& p) {
             for (QString& x : p)
                 x += u'!';
         }},
        {"a bracketed word in the middle of every paragraph",
         [](QStringList& p) {
             for (QString& x : p) {
                 if (const qsizetype at = MiddleSpace(x); at > 0)
                     x.insert(at, QStringLiteral(" (слово)"));
             }
         }},
        {"opening brackets removed",
         [](QStringList& p) {
             for (QString& x : p)
                 x.remove(u'(');
         }},
        {"the second and third paragraphs joined",
         [](QStringList& p) {
             if (p.size() > 2)
                 p[1] += p.takeAt(2);
         }},
        {"every paragraph split in the middle",
         [](QStringList& p) {
             QStringList split;
             for (const QString& x : p) {
                 const qsizetype at = MiddleSpace(x);
                 split << (at > 0 ? x.left(at) : x);
                 if (at > 0)
                     split << x.mid(at + 1);
             }
             p = split;
         }},
        {"every other paragraph deleted",
         [](QStringList& p) {
             QStringList kept;
             for (qsizetype i = 0; i < p.size(); i += 2)
                 kept << p[i];
             p = kept;
         }},
    };
    return edits;
}

// Lays `edit` over the document's text: the structure may refuse it with a message (joining
// table cells), otherwise the saved bytes must read back as the edited text.
void ExpectEditReadsBack(const QByteArray& original, const WideEdit& edit) {
    SCOPED_TRACE(edit.name);
    QStringList paragraphs = ReadTranscriptBytes(QStringLiteral("x"), original)
                                 .Value()
                                 .text.split(QStringLiteral("\r\n"));
    edit.edit(paragraphs);
    const QString edited = paragraphs.join(QStringLiteral("\r\n"));
    const DocumentPatching patched = PatchDocumentBytes(original, edited);
    if (patched.Failed())
        return;
    ASSERT_TRUE(test::Succeeded(patched));
    const TranscriptReading again = ReadTranscriptBytes(QStringLiteral("x"), patched.Value().bytes);
    ASSERT_TRUE(again.Succeeded()) << again.Message().toStdString();
    EXPECT_EQ(again.Value().text.toStdString(), edited.toStdString());
}

TEST_P(RealDocument, WideEditsReadBack) {
    const QByteArray original =
        FileBytes(QString::fromStdString(CorpusPath(GetParam().name).string()));
    for (const WideEdit& edit : WideEdits())
        ExpectEditReadsBack(original, edit);
}

QByteArray MainPart(const QByteArray& package, const char* name) {
    const std::unique_ptr<ZipArchive> archive = ZipArchive::Open(package);
    return archive ? archive->Read(name).ValueOr({}) : QByteArray();
}

// Two edits whose patches once broke the document (the save then refused them): a heading
// joined with the next paragraph, which starts with a text frame holding a picture (the heading
// ended with </text:p>), and paragraphs split where Word's paragraph mark is a tracked deletion
// (each half kept the deleted mark, under the same revision number, so the halves ran on into
// one again). Now each saves and reads back; the frame stays where it was, at the start of the
// joined text, and the deleted mark ends the second half, the only one holding its number.
TEST(RealDocumentFaults, JoinBeforeAFrameAndSplitBeforeADeletedMarkReadBack) {
    const struct {
        const char* file;
        const char* edit;
        const char* part;
        // In the new part, in this order.
        std::vector<const char*> inOrder;
    } faults[] = {
        {"odfpy-ClimateChange2.odt",
         "the second and third paragraphs joined",
         "content.xml",
         {"<text:h text:style-name=\"Heading_20_2\" text:outline-level=\"2\">Climate change in "
          "context<draw:frame draw:style-name=\"fr1\" draw:name=\"Ramme3\"",
          "</draw:frame>The earth&apos;s climate", "in the course of",
          "volcanic eruptions.</text:h>"}},
        {"word-extractor-bigfile-01.docx",
         "every paragraph split in the middle",
         "word/document.xml",
         {"won't be d", "Subscribers will not", "</w:p>",
          "<w:del w:id=\"136\" w:author=\"Raymond Camden\"", "get an email on the entry"}},
    };
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.file);
        const QByteArray original =
            FileBytes(QString::fromStdString(CorpusPath(fault.file).string()));
        QStringList paragraphs = ReadTranscriptBytes(QStringLiteral("x"), original)
                                     .Value()
                                     .text.split(QStringLiteral("\r\n"));
        for (const WideEdit& edit : WideEdits()) {
            if (std::string_view(edit.name) == fault.edit)
                edit.edit(paragraphs);
        }
        const QString edited = paragraphs.join(QStringLiteral("\r\n"));
        const DocumentPatching patching = PatchDocumentBytes(original, edited);
        ASSERT_TRUE(test::Succeeded(patching));
        const PatchedDocument& patched = patching.Value();
        EXPECT_EQ(ReadTranscriptBytes(QStringLiteral("x"), patched.bytes).Value().text, edited);
        const QByteArray part = MainPart(patched.bytes, fault.part);
        qsizetype at = 0;
        for (const char* expected : fault.inOrder) {
            const qsizetype found = part.indexOf(expected, at);
            EXPECT_GE(found, 0) << expected;
            at = std::max(at, found);
        }
        if (std::string_view(fault.part) == "word/document.xml") {
            EXPECT_EQ(part.count("w:id=\"136\""), 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, RealDocument, testing::ValuesIn(Corpus()),
                         [](const testing::TestParamInfo<CorpusFile>& info) {
                             return test::TestNameOf(info.param.name);
                         });

}  // namespace
}  // namespace morv
