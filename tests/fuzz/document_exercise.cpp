/*
 * Checks properties that must hold for any bytes given to a transcript or document-body reader,
 * choosing the reader from the first byte. Whatever text a successful reading yields must use CR
 * LF as its only line end, and it must read back unchanged after being written as .odt
 * content.xml. The first failing property comes back as a short description, and an empty string
 * means all held. A reading that fails properly ends the checks with no failure.
 */
#include "tests/fuzz/document_exercise.h"

#include "documents/body_text.h"
#include "documents/docx_body.h"
#include "documents/html_paragraphs.h"
#include "documents/odt_writer.h"
#include "documents/outside_body.h"
#include "documents/transcript_file.h"
#include "tests/body_reading.h"

namespace morv::fuzz {
namespace {

// The pane's text has paragraphs joined by CR LF and no other line end.
std::string CheckPaneText(const QString& text) {
    // A CR must be followed by LF, and that LF is skipped so it is not taken for a line end of its
    // own. A bare LF or a U+2029 anywhere fails.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' || text[i] == u'\u2029')
            return "a line end other than CR LF in the text";
        if (text[i] == u'\r') {
            if (i + 1 == text.size() || text[i + 1] != u'\n')
                return "a lone CR in the text";
            ++i;
        }
    }
    return {};
}

// What is written as .odt reads back the same, unless it held characters XML cannot carry.
std::string CheckOdtRoundTrip(const QString& text) {
    // A text with a control unit other than tab, CR and LF, with any surrogate unit, or with
    // U+FFFE or U+FFFF skips the round trip and passes.
    for (QChar c : text) {
        if ((c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') || c.isSurrogate() ||
            c.unicode() >= 0xFFFE) {
            return {};
        }
    }
    const BodyText back = ReadOdtBody(OdtContentXml(text));
    if (!back.Succeeded())
        return "the written content.xml does not read";
    if (back.Value() != text)
        return "the written content.xml reads back a different text";
    return {};
}

}  // namespace

std::string ExerciseDocumentBytes(const QByteArray& bytes) {
    if (bytes.isEmpty())
        return {};
    const QByteArray input = bytes.mid(1);
    QString text;
    switch (static_cast<unsigned char>(bytes[0]) % 3) {
        case 0: {
            // The parts outside the body and an HTML page are read from any bytes, too.
            if (std::string failure = CheckPaneText(HtmlParagraphs(input)); !failure.empty())
                return "HTML: " + failure;
            (void)ReadTextOutsideBody(input);
            const TranscriptReading reading = ReadTranscriptBytes(QStringLiteral("f"), input);
            // No stop was requested here, so a stopped reading is itself a failure.
            if (reading.IsStopped())
                return "a reading stopped with no one to stop it";
            if (reading.Failed() && reading.Message().isEmpty())
                return "a failed reading that does not say why";
            if (!reading.Succeeded())
                return {};
            text = reading.Value().text;
            break;
        }
        case 1:
        case 2: {
            const BodyText body = bytes[0] % 3 == 1 ? ReadDocxBody(input) : ReadOdtBody(input);
            if (bytes[0] % 3 == 1) {
                // The .docx body is read a second time with the stream reader. The two readings
                // must agree whether or not they succeed, since this comparison comes before the
                // success check.
                const BodyText thorough = ReadDocxBodyWithStreamReader(input);
                if (!test::SameReading(body, thorough))
                    return "the fast and the thorough .docx readings differ";
            }
            if (!body.Succeeded())
                return {};
            text = body.Value();
            break;
        }
    }
    if (std::string failure = CheckPaneText(text); !failure.empty())
        return failure;
    return CheckOdtRoundTrip(text);
}

}  // namespace morv::fuzz
