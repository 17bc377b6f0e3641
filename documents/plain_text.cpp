/*
 * Turns the bytes of a plain-text file into the pane's text and back. DecodePlainText first
 * settles the encoding: the one asked for, UTF-16 found without a mark, or what DecideAndDecode
 * detects, falling back to lenient UTF-8 or a guessed Cyrillic code page. It decodes into a
 * QString, and JoinParagraphsByCrLf then makes every line end CR LF while the TextLayout records
 * what the ends were. When the ends differ, the layout keeps each one with a fingerprint of every
 * paragraph. EncodePlainText finds unchanged paragraphs again by those fingerprints, gives each
 * break back its end, and encodes with the layout's encoding and byte order mark.
 */
#include "documents/plain_text.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "encoding/byte_encoding.h"
#include "encoding/code_page.h"
#include "encoding/cyrillic_guess.h"
#include "encoding/unit_facts.h"
#include "encoding/utf8.h"
#include "encoding/utf8_lenient.h"

namespace morv {
namespace {

// Only single-byte encodings have a code page; a Unicode encoding gives none, which
// EncodePlainText takes as keeping the units as they are.
std::optional<CodePage> CodePageOf(TextEncoding encoding) {
    switch (encoding) {
        case TextEncoding::Windows1251:
            return CodePage::kWindows1251;
        case TextEncoding::Koi8R:
            return CodePage::kKoi8R;
        case TextEncoding::Ibm866:
            return CodePage::kIbm866;
        case TextEncoding::Iso8859_5:
            return CodePage::kIso8859_5;
        case TextEncoding::MacCyrillic:
            return CodePage::kMacCyrillic;
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            break;
    }
    return std::nullopt;
}

std::u16string_view UnitsOf(LineEnding ending) {
    switch (ending) {
        case LineEnding::CrLf:
            break;
        case LineEnding::Lf:
            return u"\n";
        case LineEnding::Cr:
            return u"\r";
        case LineEnding::CrCrLf:
            return u"\r\r\n";
        case LineEnding::ParagraphSeparator:
            return u"\u2029";
    }
    return u"\r\n";
}

// The line end that starts at units[i], if one does, and its length.
std::optional<LineEnding> LineEndAt(const char16_t* units, std::size_t size, std::size_t i,
                                    std::size_t* length) {
    const char16_t c = units[i];
    // One comparison turns away nearly every character: a line end is CR, LF or U+2029, and only
    // units up to CR need a closer look.
    if (c > u'\r' && c != u'\u2029')
        return std::nullopt;
    if (c == u'\r') {
        if (i + 1 < size && units[i + 1] == u'\n') {
            *length = 2;
            return LineEnding::CrLf;
        }
        // CR CR LF is one line end of three units, so "a\r\r\nb" holds one break, not two. A lone
        // CR, or CR CR with no LF after it, is a Cr end each.
        if (i + 2 < size && units[i + 1] == u'\r' && units[i + 2] == u'\n') {
            *length = 3;
            return LineEnding::CrCrLf;
        }
        *length = 1;
        return LineEnding::Cr;
    }
    *length = 1;
    if (c == u'\n')
        return LineEnding::Lf;
    if (c == u'\u2029')
        return LineEnding::ParagraphSeparator;
    // Other control units below CR, such as tab, are no line end.
    return std::nullopt;
}

std::uint64_t Fingerprint(std::u16string_view paragraph) {
    // Each unit is hashed as two bytes, low then high, so equal paragraphs always share a
    // fingerprint.
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (const char16_t c : paragraph) {
        hash = (hash ^ (c & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (c >> 8)) * 1099511628211ull;
    }
    return hash;
}

// Every line end becomes CR LF; the layout learns what each was. Text that has CR LF alone,
// as most transcripts from Windows do, is left as it is without a look (its decoding noted as
// much), and text whose line ends are all alike costs no list of them: one scan tells, and
// only text that needs it is rebuilt. `undecodableAt` (ascending unit offsets of U+FFFD put in
// for bytes) becomes the lines that hold them.
void JoinParagraphsByCrLf(QString& text, const UnitFacts& facts, TextLayout* layout,
                          const std::vector<std::size_t>& undecodableAt,
                          QList<qsizetype>* undecodableLines) {
    if (!facts.otherLineEnd && undecodableAt.empty()) {
        layout->lineEnding = LineEnding::CrLf;
        return;
    }
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const std::size_t size = static_cast<std::size_t>(text.size());
    std::optional<LineEnding> first;
    bool allCrLf = true, allSame = true;
    std::size_t breaks = 0;
    auto undecodable = undecodableAt.begin();
    const auto nameLinesBefore = [&](std::size_t offset) {
        for (; undecodable != undecodableAt.end() && *undecodable < offset; ++undecodable) {
            const auto line = static_cast<qsizetype>(breaks + 1);
            if (undecodableLines->isEmpty() || undecodableLines->back() != line)
                undecodableLines->append(line);
        }
    };
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t length = 0;
        const std::optional<LineEnding> ending = LineEndAt(units, size, i, &length);
        if (!ending)
            continue;
        // Called before `breaks` counts this end, so offsets before it go to the line that this
        // end closes.
        nameLinesBefore(i);
        if (!first)
            first = ending;
        allCrLf = allCrLf && *ending == LineEnding::CrLf;
        allSame = allSame && *ending == *first;
        ++breaks;
        i += length - 1;
    }
    // Offsets after the last end belong to the last line.
    nameLinesBefore(size);
    // Text without any line end counts as CR LF.
    layout->lineEnding = first.value_or(LineEnding::CrLf);
    // Every end is already CR LF: the text is in the pane's form and is not rebuilt.
    if (allCrLf)
        return;

    std::shared_ptr<MixedLineEnds> mixed;
    // With one kind of end, lineEnding alone describes the file. Only a mix keeps the end of every
    // break and the fingerprints of all breaks + 1 paragraphs.
    if (!allSame) {
        mixed = std::make_shared<MixedLineEnds>();
        mixed->ends.reserve(breaks);
        mixed->paragraphs.reserve(breaks + 1);
    }
    QString joined;
    // Each end becomes two units, so the text grows by at most one unit per break (CR CR LF even
    // shrinks).
    joined.reserve(static_cast<qsizetype>(size + breaks));
    std::size_t start = 0;
    const auto paragraphEndsAt = [&](std::size_t stop) {
        const std::u16string_view paragraph(units + start, stop - start);
        joined.append(QStringView(paragraph));
        if (mixed)
            mixed->paragraphs.push_back(Fingerprint(paragraph));
    };
    for (std::size_t i = 0; i < size; ++i) {
        std::size_t length = 0;
        const std::optional<LineEnding> ending = LineEndAt(units, size, i, &length);
        if (!ending)
            continue;
        paragraphEndsAt(i);
        joined.append(u"\r\n");
        if (mixed)
            mixed->ends.push_back(*ending);
        start = i + length;
        i += length - 1;
    }
    paragraphEndsAt(size);
    layout->mixedLineEnds = std::move(mixed);
    text = std::move(joined);
}

}  // namespace

TextEncoding EncodingOf(CodePage page) {
    switch (page) {
        case CodePage::kWindows1251:
            break;
        case CodePage::kKoi8R:
            return TextEncoding::Koi8R;
        case CodePage::kIbm866:
            return TextEncoding::Ibm866;
        case CodePage::kIso8859_5:
            return TextEncoding::Iso8859_5;
        case CodePage::kMacCyrillic:
            return TextEncoding::MacCyrillic;
    }
    return TextEncoding::Windows1251;
}

DecodedText DecodePlainText(const QByteArray& bytes, std::optional<TextEncoding> encoding) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    DecodedText decoded;
    // A reference into the layout: each decoder writes the encoding it used straight into the
    // result.
    TextEncoding& result = decoded.layout.encoding;
    std::vector<std::size_t> undecodableAt;
    UnitFacts facts;
    bool noted = false;  // whether the decoder noted `facts` on its way
    const auto decodeUtf8Leniently = [&] {
        const bool bom = view.starts_with(kUtf8Bom);
        result = bom ? TextEncoding::Utf8WithBom : TextEncoding::Utf8;
        const std::string_view body = view.substr(bom ? kUtf8Bom.size() : 0);
        // The buffer has one unit per byte, and the decoder's returned count trims it; of the
        // decoders here, only this one fills `undecodableAt`.
        decoded.text.resize(static_cast<qsizetype>(body.size()));
        decoded.text.truncate(static_cast<qsizetype>(DecodeUtf8Leniently(
            body, reinterpret_cast<char16_t*>(decoded.text.data()), &undecodableAt)));
    };
    const auto decodeCodePage = [&](CodePage page) {
        result = EncodingOf(page);
        decoded.text.resize(static_cast<qsizetype>(view.size()));
        DecodeCodePage(page, view, reinterpret_cast<char16_t*>(decoded.text.data()), &facts);
        noted = true;
    };
    const auto decodeUtf16 = [&](bool bigEndian) {
        result = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
        const std::string_view mark = bigEndian ? kUtf16BeBom : kUtf16LeBom;
        // Whether the file had its mark is kept, so that EncodePlainText writes one back only if
        // there was one.
        decoded.layout.withoutByteOrderMark = !view.starts_with(mark);
        const std::string_view body = view.substr(view.starts_with(mark) ? mark.size() : 0);
        std::u16string units;
        AppendUtf16FromBytes(body, bigEndian, units);
        decoded.text = QString::fromStdU16String(units);
        if (body.size() % 2 != 0)
            decoded.text += u'\uFFFD';  // a last byte without its pair
    };

    // An encoding given by the caller wins. Without one, UTF-16 recognised without a mark comes
    // next, and only then the detector for byte encodings.
    if (encoding) {
        if (const std::optional<CodePage> page = CodePageOf(*encoding)) {
            decodeCodePage(*page);
        } else if (*encoding == TextEncoding::Utf16LE || *encoding == TextEncoding::Utf16BE) {
            decodeUtf16(*encoding == TextEncoding::Utf16BE);
        } else {
            decodeUtf8Leniently();
        }
    } else if (const std::optional<ByteOrder> order = Utf16OrderWithoutMark(view)) {
        decodeUtf16(*order == ByteOrder::kBigEndian);
    } else {
        decoded.text.resize(bytes.size());
        std::size_t units = 0;
        const ByteEncoding byteEncoding =
            DecideAndDecode(view, reinterpret_cast<char16_t*>(decoded.text.data()), &units, &facts);
        decoded.text.truncate(static_cast<qsizetype>(units));
        // The detector noted facts for every result but the single-byte one, where the decoder
        // chosen below decides.
        noted = byteEncoding != ByteEncoding::kSingleByte;
        switch (byteEncoding) {
            case ByteEncoding::kUtf8:
                result = TextEncoding::Utf8;
                break;
            case ByteEncoding::kUtf8WithBom:
                result = TextEncoding::Utf8WithBom;
                break;
            case ByteEncoding::kUtf16LeWithBom:
            case ByteEncoding::kUtf16BeWithBom:
                result = byteEncoding == ByteEncoding::kUtf16BeWithBom ? TextEncoding::Utf16BE
                                                                       : TextEncoding::Utf16LE;
                // The odd last byte is judged on the whole size, mark included; both marks are two
                // bytes, so the parity is that of the body.
                if (bytes.size() % 2 != 0)
                    decoded.text += u'\uFFFD';  // a last byte without its pair
                break;
            case ByteEncoding::kSingleByte: {
                const bool bom = view.starts_with(kUtf8Bom);
                // Text that is mostly well-formed UTF-8 despite some damage is read leniently as
                // UTF-8; anything else is taken for a Cyrillic code page.
                if (IsMostlyUtf8(CountUtf8Damage(view.substr(bom ? kUtf8Bom.size() : 0))))
                    decodeUtf8Leniently();
                else
                    decodeCodePage(GuessCyrillicCodePage(view));
                break;
            }
        }
    }
    if (!noted) {  // the rarer decoders, which do not note as they go
        const auto* units = reinterpret_cast<const char16_t*>(decoded.text.constData());
        const auto size = static_cast<std::size_t>(decoded.text.size());
        // One scan of the whole decoded text, so that the join and the flags below have facts
        // whichever decoder ran.
        NoteUnits(units, size, 0, size, facts);
    }
    JoinParagraphsByCrLf(decoded.text, facts, &decoded.layout, undecodableAt,
                         &decoded.undecodableLines);
    decoded.hasCodeUnitZero = facts.zeroUnit;
    decoded.hasFrameMarks = facts.frameMark;
    return decoded;
}

std::optional<QByteArray> EncodePlainText(const QString& paneText, const TextLayout& layout) {
    const auto* data = reinterpret_cast<const char16_t*>(paneText.constData());
    const auto size = static_cast<std::size_t>(paneText.size());
    const std::optional<CodePage> page = CodePageOf(layout.encoding);

    // The paragraphs: where each starts and ends.
    std::vector<std::size_t> starts{0}, stops;
    // Paragraphs end at CR LF, a lone CR, LF or U+2029, one break each. starts begins with 0 and
    // stops ends with the size, so there are always breaks + 1 paragraphs, at least one even for
    // empty text.
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c != u'\r' && c != u'\n' && c != u'\u2029')
            continue;
        stops.push_back(i);
        if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
            ++i;
        starts.push_back(i + 1);
    }
    stops.push_back(size);
    const std::size_t count = starts.size();
    const auto paragraph = [&](std::size_t p) {
        return std::u16string_view(data + starts[p], stops[p] - starts[p]);
    };

    // The line end after each paragraph but the last.
    std::vector<LineEnding> ends(count - 1, layout.lineEnding);
    if (const MixedLineEnds* mixed = layout.mixedLineEnds.get();
        mixed != nullptr && !mixed->paragraphs.empty()) {
        const std::vector<std::uint64_t>& old = mixed->paragraphs;
        const std::size_t oldCount = old.size();
        std::size_t prefix = 0;
        // Paragraphs unchanged at the start and at the end are found by fingerprint; the suffix
        // never overlaps the prefix.
        while (prefix < std::min(oldCount, count) && old[prefix] == Fingerprint(paragraph(prefix)))
            ++prefix;
        std::size_t suffix = 0;
        while (suffix < std::min(oldCount, count) - prefix &&
               old[oldCount - 1 - suffix] == Fingerprint(paragraph(count - 1 - suffix))) {
            ++suffix;
        }
        // Breaks after the paragraphs found again keep theirs; the others, between edited
        // paragraphs, take those that were there in order, then the last of them, or when
        // there was none, the one of the paragraph that the new ones were split from.
        const std::size_t oldBreaks = oldCount - 1;
        const std::size_t oldMiddleBegin = std::min(prefix, oldBreaks);
        const std::size_t oldMiddleEnd = std::min(oldCount - suffix, oldBreaks);
        std::size_t next = oldMiddleBegin;
        // Take old A B C with ends Lf, Cr, edited to A X Y C. Prefix and suffix are 1, so the
        // break after A keeps Lf and the one after X takes Cr, the old middle's only end. The one
        // after Y, with nothing left, repeats that Cr.
        for (std::size_t i = 0; i + 1 < count; ++i) {
            if (i < prefix && i < oldBreaks)
                ends[i] = mixed->ends[i];
            else if (i >= count - suffix)
                ends[i] = mixed->ends[i - count + oldCount];
            else if (next < oldMiddleEnd)
                ends[i] = mixed->ends[next++];
            else if (next > 0)
                ends[i] = mixed->ends[next - 1];
            else if (oldMiddleEnd < oldBreaks)
                ends[i] = mixed->ends[oldMiddleEnd];
        }
    }

    std::u16string units;
    // Room for the text plus one extra unit per break; CR CR LF ends can still grow it.
    units.reserve(size + count);
    for (std::size_t p = 0; p < count; ++p) {
        if (p > 0)
            units += UnitsOf(ends[p - 1]);
        const std::u16string_view text = paragraph(p);
        // Unicode encodings hold every unit as it is.
        if (!page) {
            units += text;
            continue;
        }
        // A code page has no U+2028: the line stays a line, as a line end.
        for (const char16_t c : text) {
            if (c == u'\u2028')
                units += UnitsOf(layout.lineEnding);
            else
                units += c;
        }
    }

    std::string bytes;
    switch (layout.encoding) {
        case TextEncoding::Utf8WithBom:
        case TextEncoding::Utf8:
            if (layout.encoding == TextEncoding::Utf8WithBom)
                bytes.append(kUtf8Bom);
            AppendUtf8FromUtf16(units, bytes);
            break;
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE: {
            const bool bigEndian = layout.encoding == TextEncoding::Utf16BE;
            // The mark is written unless the layout says the file had none.
            if (!layout.withoutByteOrderMark)
                bytes.append(bigEndian ? kUtf16BeBom : kUtf16LeBom);
            AppendBytesFromUtf16(units, bigEndian, bytes);
            break;
        }
        default:
            // Nothing is returned when AppendCodePageFromUtf16 reports that the units could not be
            // written in the code page.
            if (!AppendCodePageFromUtf16(*page, units, bytes))
                return std::nullopt;
            break;
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace morv
