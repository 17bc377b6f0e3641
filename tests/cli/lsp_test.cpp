// The language server's parts without a process: framing, the line index through edits, the
// position encodings, the document's findings placed in its own text, the order of fixes made
// together, and the unified diff of --diff.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <random>
#include <string>
#include <vector>

#include "cli/confident_fixes.h"
#include "cli/lsp/document_check.h"
#include "cli/lsp/document_store.h"
#include "cli/lsp/framing.h"
#include "cli/lsp/positions.h"
#include "cli/unified_diff.h"

namespace {

using morv::cli::lsp::DocumentStore;
using morv::cli::lsp::Frame;
using morv::cli::lsp::LineIndex;
using morv::cli::lsp::MessageReader;
using morv::cli::lsp::Position;
using morv::cli::lsp::PositionEncoding;

// Drains the reader. Next fills the one reused Frame, and the loop stops when it returns false.
// The result holds, in order, every frame that the bytes fed so far complete, and none that is
// still partial.
std::vector<Frame> ReadAll(MessageReader& reader) {
    std::vector<Frame> frames;
    Frame frame;
    while (reader.Next(frame))
        frames.push_back(frame);
    return frames;
}

// What a reader makes of `stream`, fed in pieces of `piece` bytes.
std::vector<Frame> Frames(const QByteArray& stream, qsizetype piece) {
    MessageReader reader;
    std::vector<Frame> frames;
    // The min cuts the last slice short: a 7-byte stream in pieces of 3 is fed as bytes 0–2, 3–5
    // and 6. Frames are drained after each feed, so a message split inside its header or its body
    // has to wait for the rest.
    for (qsizetype at = 0; at < stream.size(); at += piece) {
        reader.Feed(QByteArrayView(stream).sliced(at, std::min(piece, stream.size() - at)));
        for (Frame& frame : ReadAll(reader))
            frames.push_back(std::move(frame));
    }
    return frames;
}

TEST(LspFraming, MessagesComeOutWholeHoweverTheBytesArrive) {
    struct Case {
        const char* what;
        QByteArray stream;
        std::vector<QByteArray> bodies;  // an empty one stands for a fault
    };
    // The Cyrillic letter and both guillemets take two UTF-8 bytes each, so the body is 13 bytes
    // but 10 characters. Framed must write the byte count for the body to come out whole.
    const QByteArray russian = QStringLiteral("{\"м\":\"«»\"}").toUtf8();
    // Each expected empty body marks a fault frame. The too-long case sends only a header yet
    // expects its fault, so the reader reports it from the length alone, before any body bytes
    // arrive.
    const std::vector<Case> cases = {
        {"two messages",
         morv::cli::lsp::Framed("{}") + morv::cli::lsp::Framed("[1]"),
         {"{}", "[1]"}},
        {"the length counts bytes, not characters", morv::cli::lsp::Framed(russian), {russian}},
        {"other header fields, any case",
         "content-type: application/vscode-jsonrpc; charset=utf-8\r\nCONTENT-LENGTH: 2\r\n\r\n{}",
         {"{}"}},
        {"a header without a length is skipped, the next message read",
         "Content-Type: x\r\n\r\n" + morv::cli::lsp::Framed("{}"),
         {"", "{}"}},
        {"a length that is no number",
         "Content-Length: 1x\r\n\r\n" + morv::cli::lsp::Framed("{}"),
         {"", "{}"}},
        {"a body too long is skipped as it comes",
         "Content-Length: " + QByteArray::number(morv::cli::lsp::kMaxMessageBytes + 1) + "\r\n\r\n",
         {""}},
        {"a header that never ends", QByteArray(morv::cli::lsp::kMaxHeaderBytes + 10, 'x'), {""}},
    };
    for (const Case& c : cases) {
        // One byte at a time, three at a time, and the whole stream at once, since 1 << 20 exceeds
        // every stream here.
        for (qsizetype piece : {qsizetype(1), qsizetype(3), qsizetype(1) << 20}) {
            SCOPED_TRACE(std::string(c.what) + ", pieces of " + std::to_string(piece));
            const std::vector<Frame> frames = Frames(c.stream, piece);
            ASSERT_EQ(frames.size(), c.bodies.size());
            for (std::size_t i = 0; i < frames.size(); ++i) {
                EXPECT_EQ(frames[i].body, c.bodies[i]);
                // A frame carries a fault exactly when its expected body is empty, so both a fault
                // with a body and a body without a fault fail.
                EXPECT_EQ(frames[i].fault.isEmpty(), !c.bodies[i].isEmpty());
            }
        }
    }
}

TEST(LspFraming, TheBytesOfASkippedBodyAreNotReadAsMessages) {
    MessageReader reader;
    const QByteArray body(1000, 'x');
    reader.Feed("Content-Length: " + QByteArray::number(morv::cli::lsp::kMaxMessageBytes + 1) +
                "\r\n\r\n");
    // Feeds exactly kMaxMessageBytes + 1 bytes of 'x', the announced length, in 1000-byte chunks,
    // with the last chunk trimmed by the min.
    for (qsizetype sent = 0; sent <= morv::cli::lsp::kMaxMessageBytes; sent += body.size())
        reader.Feed(QByteArrayView(body).first(
            std::min(body.size(), morv::cli::lsp::kMaxMessageBytes + 1 - sent)));
    reader.Feed(morv::cli::lsp::Framed("{}"));
    const std::vector<Frame> frames = ReadAll(reader);
    // Only two frames come out: the fault for the skipped body and the message after it. This
    // shows the reader counted the skipped bytes and resumed at the next header.
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_FALSE(frames[0].fault.isEmpty());
    EXPECT_EQ(frames[1].body, "{}");
}

// Lists the start offset of every line, so two indexes can be compared in one assertion.
std::vector<qsizetype> Starts(const LineIndex& lines) {
    std::vector<qsizetype> starts;
    for (qsizetype i = 0; i < lines.LineCount(); ++i)
        starts.push_back(lines.LineStart(i));
    return starts;
}

TEST(LspLineIndex, EditsGiveTheLinesAFreshIndexWould) {
    // Random edits of a text made of line ends and letters, so that CR LF is split and joined
    // at every edge of an edit.
    std::mt19937 random(7);
    // CR and LF appear twice each, so a CR LF pair is drawn often and edits keep splitting and
    // joining one. U+2028 is included, which the next test shows is no line end.
    const QString alphabet = QStringLiteral("\r\n\r\nab\u2028");
    // Draws a length from 0 to most inclusive, then that many characters uniformly from the
    // alphabet. An empty piece makes the edit a pure deletion.
    const auto pieceOf = [&](int most) {
        QString piece;
        const int length = std::uniform_int_distribution<int>(0, most)(random);
        for (int i = 0; i < length; ++i)
            piece +=
                alphabet[std::uniform_int_distribution<int>(0, int(alphabet.size()) - 1)(random)];
        return piece;
    };
    QString text = pieceOf(40);
    LineIndex lines;
    lines.Reset(text);
    // Each round replaces up to 4 characters, starting anywhere from 0 to the text's size, with up
    // to 4 new ones; the min keeps the removal inside the text. The index is told only the start,
    // the count removed and the count inserted. The fixed seed 7 makes a failing round
    // reproducible.
    for (int round = 0; round < 3000; ++round) {
        const qsizetype start = std::uniform_int_distribution<qsizetype>(0, text.size())(random);
        const qsizetype removed = std::uniform_int_distribution<qsizetype>(
            0, std::min<qsizetype>(4, text.size() - start))(random);
        const QString inserted = pieceOf(4);
        text.replace(start, removed, inserted);
        lines.Update(text, start, removed, inserted.size());
        LineIndex fresh;
        fresh.Reset(text);
        ASSERT_EQ(Starts(lines), Starts(fresh)) << "round " << round;
    }
}

TEST(LspPositions, EachEncodingCountsTheLineItsOwnWay) {
    // Line 1 holds, before the «: a character outside the BMP (2 UTF-16 units, 4 UTF-8 bytes),
    // a Cyrillic letter (2 bytes) and a blank. U+2028 is no line end for the protocol.
    const QString text = QStringLiteral("a\r\n\U0001D11Eж «x\u2028y\rz\n");
    LineIndex lines;
    lines.Reset(text);
    ASSERT_EQ(lines.LineCount(), 4);  // "a", "𝄞ж «x\u2028y", "z", ""
    // The « sits at QString offset 7, after a, CR, LF, the two surrogate units of the clef, ж and
    // the blank.
    const qsizetype mark = text.indexOf(u'«');
    struct Case {
        PositionEncoding encoding;
        qsizetype markCharacter;
        qsizetype lineEnd;  // the character just past line 1's last one
    };
    for (const Case& c : {Case{PositionEncoding::Utf16, 4, 8}, Case{PositionEncoding::Utf8, 7, 14},
                          Case{PositionEncoding::Utf32, 3, 7}}) {
        SCOPED_TRACE(morv::cli::lsp::EncodingName(c.encoding).toStdString());
        morv::cli::lsp::PositionWalker walker(text, lines, c.encoding);
        EXPECT_EQ(walker.At(mark).position, (Position{1, c.markCharacter}));
        // codePoints counts code points from the line's start and is 3 whatever the encoding: the
        // clef, ж and the blank.
        EXPECT_EQ(walker.At(mark).codePoints, 3);
        EXPECT_EQ(walker.At(text.size()).position, (Position{3, 0}));
        EXPECT_EQ(morv::cli::lsp::OffsetOf(text, lines, {1, c.markCharacter}, c.encoding), mark);
        // Past the line's end: at its end, before the CR.
        EXPECT_EQ(morv::cli::lsp::OffsetOf(text, lines, {1, c.lineEnd + 5}, c.encoding),
                  text.indexOf(u'\r', 3));
        // A line past the last gives the text's end, and a negative character gives no offset at
        // all.
        EXPECT_EQ(morv::cli::lsp::OffsetOf(text, lines, {9, 0}, c.encoding), text.size());
        EXPECT_EQ(morv::cli::lsp::OffsetOf(text, lines, {0, -1}, c.encoding), std::nullopt);
    }
    // Inside a character: at its start.
    EXPECT_EQ(morv::cli::lsp::OffsetOf(text, lines, {1, 1}, PositionEncoding::Utf16), 3);
    EXPECT_EQ(morv::cli::lsp::OffsetOf(text, lines, {1, 2}, PositionEncoding::Utf8), 3);
    morv::cli::lsp::PositionWalker walker(text, lines, PositionEncoding::Utf16);
    EXPECT_EQ(walker.At(4).position, (Position{1, 0})) << "the middle of the surrogate pair";
}

TEST(LspDocumentStore, RangesInTheNegotiatedEncodingEditTheText) {
    struct Case {
        PositionEncoding encoding;
        qsizetype afterClef;  // the character just after 𝄞 on line 0
        qsizetype guillemet;  // the width of «
    };
    // In this text the clef takes offsets 0–1, the « is at 2 and the LF at 4.
    for (const Case& c : {Case{PositionEncoding::Utf16, 2, 1}, Case{PositionEncoding::Utf8, 4, 2},
                          Case{PositionEncoding::Utf32, 1, 1}}) {
        SCOPED_TRACE(morv::cli::lsp::EncodingName(c.encoding).toStdString());
        DocumentStore store;
        morv::cli::lsp::TextDocument& document =
            store.Open(QStringLiteral("file:///t.txt"), 1, QStringLiteral("\U0001D11E«x\nyz"));
        // "«" replaced by "(", across a range given backwards; then a line joined.
        auto edit = DocumentStore::Apply(
            document,
            {Position{0, c.afterClef + c.guillemet}, Position{0, c.afterClef}, QStringLiteral("(")},
            c.encoding);
        // Start and removed are QString offsets whatever the encoding. The backward range is put
        // in order and covers the « at offset 2 alone.
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->start, 2);
        EXPECT_EQ(edit->removed, 1);
        edit = DocumentStore::Apply(document, {Position{0, 99}, Position{1, 0}, QString()},
                                    c.encoding);
        ASSERT_TRUE(edit);
        EXPECT_EQ(document.text, QStringLiteral("\U0001D11E(xyz"));
        EXPECT_EQ(document.lines.LineCount(), 1);
        // A range with neither end replaces the whole text. The returned edit is not checked here,
        // only the line count.
        DocumentStore::Apply(document, {std::nullopt, std::nullopt, QStringLiteral("a\nb")},
                             c.encoding);
        EXPECT_EQ(document.lines.LineCount(), 2) << "a whole new text";
    }
    // A .DOCX name is refused even with empty text, and an untitled document whose text begins
    // PK\x03\x04 is refused. A .md file with text is accepted.
    EXPECT_FALSE(morv::cli::lsp::IsCheckable(QStringLiteral("file:///a/Интервью.DOCX"), {}));
    EXPECT_FALSE(morv::cli::lsp::IsCheckable(QStringLiteral("untitled:1"),
                                             QStringLiteral("PK\x03\x04rest")));
    EXPECT_TRUE(morv::cli::lsp::IsCheckable(QStringLiteral("file:///a/b.md"), QStringLiteral("#")));
}

// Turns on the guillemet and parenthesis checks in an otherwise default CheckInputs.
morv::CheckInputs Guillemets() {
    morv::CheckInputs checks;
    checks.CheckGuillemets = true;
    checks.CheckParentheses = true;
    return checks;
}

TEST(LspDocumentCheck, FindingsStandInTheDocumentsOwnText) {
    // The same text with every kind of line end the editor may hold: the checks see CR LF.
    for (const QString& end : {QStringLiteral("\n"), QStringLiteral("\r"), QStringLiteral("\r\n"),
                               QStringLiteral("\u2029")}) {
        const QString text =
            QStringLiteral("«a» b") + end + QStringLiteral("c (d") + end + QStringLiteral("«e");
        const std::vector<morv::cli::lsp::DocumentFinding> findings =
            *morv::cli::lsp::CheckDocument(text, Guillemets());
        std::vector<std::pair<QString, QChar>> found;
        for (const auto& finding : findings) {
            // Offsets index the text as the editor holds it. Even with a two-character CR LF or a
            // U+2029 line end, each finding's offset must land on its own mark.
            found.emplace_back(finding.code, text[finding.offset]);
            EXPECT_EQ(text[finding.offset], QChar(finding.mark));
            if (finding.exact) {
                EXPECT_EQ(qsizetype(finding.exact->Offset), finding.offset);
                // A fix offset may equal the text's size, an insertion at the very end, but must
                // not exceed it.
                for (const morv::PartnerFix& fix : finding.exact->Fixes)
                    EXPECT_LE(fix.Offset, std::size_t(text.size()));
            }
        }
        EXPECT_NE(std::find(found.begin(), found.end(),
                            std::pair{QStringLiteral("no-partner"), QChar(u'(')}),
                  found.end());
        EXPECT_NE(std::find(found.begin(), found.end(),
                            std::pair{QStringLiteral("no-partner"), QChar(u'«')}),
                  found.end());
        EXPECT_TRUE(
            std::is_sorted(findings.begin(), findings.end(),
                           [](const auto& a, const auto& b) { return a.offset < b.offset; }));
    }
}

TEST(LspDocumentCheck, FindingsFollowEditsUntilTheNextCheck) {
    // The ( is at offset 2 and the « at 7, after x, the blank, (, a, LF, b and the blank.
    const QString text = QStringLiteral("x (a\nb «c\n");
    std::vector<morv::cli::lsp::DocumentFinding> findings =
        *morv::cli::lsp::CheckDocument(text, Guillemets());
    // Lists only exact findings, each as its mark and offset.
    const auto offsets = [&] {
        std::vector<std::pair<char16_t, qsizetype>> all;
        for (const auto& finding : findings)
            if (finding.exact)
                all.emplace_back(finding.mark, finding.offset);
        return all;
    };
    ASSERT_EQ(offsets(), (std::vector<std::pair<char16_t, qsizetype>>{{u'(', 2}, {u'«', 7}}));
    // The edit is given as start, removed count and inserted count. Three characters inserted at 0
    // move both findings and their fixes by 3.
    morv::cli::lsp::FollowEdit(findings, {0, 0, 3});  // "yy " typed at the start
    EXPECT_EQ(offsets(), (std::vector<std::pair<char16_t, qsizetype>>{{u'(', 5}, {u'«', 10}}));
    for (const auto& finding : findings) {
        if (!finding.exact)
            continue;
        // Each fix of a moved finding must stay at or after its mark's new offset.
        for (const morv::PartnerFix& fix : finding.exact->Fixes)
            EXPECT_GE(fix.Offset, std::size_t(finding.mark == u'(' ? 5 : 10));
    }
    // Deleting the character under a finding drops that finding. The (, which lies before the
    // edit, keeps offset 5.
    morv::cli::lsp::FollowEdit(findings, {10, 1, 0});  // the « deleted
    EXPECT_EQ(offsets(), (std::vector<std::pair<char16_t, qsizetype>>{{u'(', 5}}));
}

// Builds a finding for the mark at offset, with one fix that inserts the single character text at
// `at`. By default the fix is preferred.
morv::ExactFinding Missing(std::size_t offset, bool opening, std::size_t at, char16_t text,
                           bool preferred = true) {
    morv::ExactFinding finding;
    finding.Offset = offset;
    finding.Opening = opening;
    morv::PartnerFix fix;
    fix.Offset = at;
    fix.Text = std::u16string(1, text);
    fix.Preferred = preferred;
    finding.Fixes.push_back(fix);
    return finding;
}

TEST(ConfidentFixes, FixesMadeTogetherNestAsTheMarksDo) {
    struct Case {
        const char* what;
        std::u16string text;
        std::vector<morv::ExactFinding> findings;
        std::u16string fixed;
        std::vector<std::size_t> left;
    };
    // Turns the fix into a deletion of the one character at offset 1 and clears its text.
    morv::ExactFinding deletion = Missing(1, true, 1, u'x');
    deletion.Fixes[0].What = morv::PartnerFix::Action::Delete;
    deletion.Fixes[0].Length = 1;
    deletion.Fixes[0].Text.clear();
    // "(«x" gains » and then ) at 3. "x»)" gains ( and then « at 0. In "«a b»" the » for the first
    // « and the « for the last » both go at 2, the closing one first. The non-preferred fix is
    // left and its text kept. In "a((b" the deletion removes the ( at 1, and the y inserted at 1
    // stays in front of what remains, giving "ay(b".
    const std::vector<Case> cases = {
        {"two closing marks at one place: the inner one first",
         u"(«x",
         {Missing(0, true, 3, u')'), Missing(1, true, 3, u'»')},
         u"(«x»)",
         {}},
        {"two opening marks at one place: the outer one first",
         u"x»)",
         {Missing(1, false, 0, u'«'), Missing(2, false, 0, u'(')},
         u"(«x»)",
         {}},
        {"a closing and an opening mark at one place: closing first",
         u"«a b»",
         {Missing(0, true, 2, u'»'), Missing(4, false, 2, u'«')},
         u"«a»« b»",
         {}},
        {"a fix that is not confident is left",
         u"«a",
         {Missing(0, true, 2, u'»', false)},
         u"«a",
         {0}},
        {"an insertion before a deleted mark stays, one inside none is possible",
         u"a((b",
         {Missing(0, true, 1, u'y'), deletion},
         u"ay(b",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // ChooseConfidentFixes takes pointers into c.findings, which lives through the call.
        std::vector<const morv::ExactFinding*> findings;
        for (const morv::ExactFinding& finding : c.findings)
            findings.push_back(&finding);
        const morv::cli::ConfidentFixes fixes = morv::cli::ChooseConfidentFixes(findings);
        EXPECT_EQ(morv::cli::ApplyEdits(c.text, fixes.Edits), c.fixed);
        // Only the case with the non-preferred fix has anything left.
        EXPECT_EQ(fixes.Left, c.left);
    }
}

TEST(UnifiedDiff, HunksAsDiffWritesThem) {
    QByteArray lines;
    for (int i = 1; i <= 20; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    QByteArray changed = lines;
    changed.replace("line 2\r", "line 2!\r").replace("line 8\r", "line 8!\r");
    changed.replace("line 17\r", "line 17!\r");
    // Lines split at LF, so each CR stays in its line's text and shows in the hunks. The name
    // holds a blank, so the headers quote it.
    const QByteArray diff = morv::cli::UnifiedDiff("a b.txt", lines, changed);
    // 2 and 8 are 5 lines apart: one hunk; 17 is 9 past 8: a hunk of its own.
    EXPECT_TRUE(diff.startsWith(
        "--- \"a b.txt\"\n+++ \"a b.txt\"\n@@ -1,11 +1,11 @@\n line 1\r\n-line 2\r\n+line 2!\r\n"))
        << diff.toStdString();
    EXPECT_TRUE(diff.contains("\n line 11\r\n@@ -14,7 +14,7 @@\n line 14\r\n"))
        << diff.toStdString();
    EXPECT_TRUE(diff.endsWith(" line 20\r\n"));
    // Identical texts give an empty diff, without even the header lines.
    EXPECT_TRUE(morv::cli::UnifiedDiff("x", lines, lines).isEmpty());
    // Neither side ends with a newline, so each side's last line is followed by the marker line
    // that diff -u writes.
    EXPECT_EQ(morv::cli::UnifiedDiff("x", "a\nb", "a\nc"),
              "--- x\n+++ x\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n"
              "\\ No newline at end of file\n");
}

}  // namespace
