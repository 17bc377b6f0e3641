#include "documents/plain_text.h"

#include <uchardet/uchardet.h>

#include <memory>
#include <string>
#include <string_view>

#include "encoding/byte_encoding.h"
#include "encoding/code_page.h"
#include "encoding/utf8.h"

namespace morv {
namespace {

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
        case TextEncoding::Utf8:
        case TextEncoding::Utf8WithBom:
        case TextEncoding::Utf16LE:
        case TextEncoding::Utf16BE:
            break;
    }
    return std::nullopt;
}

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
    }
    return TextEncoding::Windows1251;
}

// Russian text that is not Unicode: the detector tells the code page. Windows-1251, the one a
// Russian Windows wrote, unless the detector is sure of another Cyrillic page: KOI8-R, DOS and
// ISO-8859-5 put the lowercase letters, most of any text, elsewhere, so it tells them apart
// well. Mac Cyrillic differs from Windows-1251 in little but the capitals, and the detector
// names it for plain Windows-1251 transcripts, so it is not believed; nor is a page outside the
// Cyrillic ones (a short text can look Western European to it).
CodePage DetectCodePage(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    // The detector reads about 3 MB/s; 64 KB, ten pages of text, tell the pages apart.
    const std::string_view sample = bytes.substr(0, 1 << 16);
    if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0)
        return CodePage::kWindows1251;
    uchardet_data_end(detector.get());
    return CodePageNamed(uchardet_get_charset(detector.get())).value_or(CodePage::kWindows1251);
}

// CR LF, lone CR, lone LF and U+2029 become CR LF; the first one seen is the layout's. Text
// that has CR LF alone, as most transcripts from Windows do, is left as it is.
void JoinParagraphsByCrLf(QString& text, LineEnding* first) {
    const char16_t* units = reinterpret_cast<const char16_t*>(text.constData());
    const std::size_t size = static_cast<std::size_t>(text.size());
    bool seen = false, onlyCrLf = true;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c > u'\r' && c != u'\u2029')
            continue;
        LineEnding ending;
        if (c == u'\r' && i + 1 < size && units[i + 1] == u'\n') {
            ending = LineEnding::CrLf;
            ++i;
        } else if (c == u'\r') {
            ending = LineEnding::Cr;
        } else if (c == u'\n') {
            ending = LineEnding::Lf;
        } else if (c == u'\u2029') {
            onlyCrLf = false;
            continue;
        } else {
            continue;
        }
        onlyCrLf = onlyCrLf && ending == LineEnding::CrLf;
        if (!seen) {
            *first = ending;
            seen = true;
        }
        if (!onlyCrLf && seen)
            break;
    }
    if (onlyCrLf)
        return;
    QString joined;
    joined.reserve(text.size() + text.size() / 16);
    std::size_t start = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char16_t c = units[i];
        if (c != u'\r' && c != u'\n' && c != u'\u2029')
            continue;
        joined.append(QStringView(units + start, static_cast<qsizetype>(i - start)));
        joined.append(u"\r\n");
        if (c == u'\r' && i + 1 < size && units[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    joined.append(QStringView(units + start, static_cast<qsizetype>(size - start)));
    text = std::move(joined);
}

}  // namespace

DecodedText DecodePlainText(const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    DecodedText decoded;
    decoded.text.resize(bytes.size());
    std::size_t units = 0;
    const ByteEncoding byteEncoding =
        DecideAndDecode(view, reinterpret_cast<char16_t*>(decoded.text.data()), &units);
    decoded.text.truncate(static_cast<qsizetype>(units));
    switch (byteEncoding) {
        case ByteEncoding::kUtf8:
            decoded.layout.encoding = TextEncoding::Utf8;
            break;
        case ByteEncoding::kUtf8WithBom:
            decoded.layout.encoding = TextEncoding::Utf8WithBom;
            break;
        case ByteEncoding::kUtf16LeWithBom:
        case ByteEncoding::kUtf16BeWithBom:
            decoded.layout.encoding = byteEncoding == ByteEncoding::kUtf16BeWithBom
                                          ? TextEncoding::Utf16BE
                                          : TextEncoding::Utf16LE;
            if (bytes.size() % 2 != 0)
                decoded.text += u'\uFFFD';  // a last byte without its pair
            break;
        case ByteEncoding::kSingleByte: {
            const CodePage page = DetectCodePage(view);
            decoded.layout.encoding = EncodingOf(page);
            std::u16string text;
            AppendUtf16FromCodePage(page, view, text);
            decoded.text = QString::fromStdU16String(text);
            break;
        }
    }
    JoinParagraphsByCrLf(decoded.text, &decoded.layout.lineEnding);
    return decoded;
}

std::optional<QByteArray> EncodePlainText(const QString& paneText, TextLayout layout) {
    const std::u16string_view lineEnd = layout.lineEnding == LineEnding::CrLf ? u"\r\n"
                                        : layout.lineEnding == LineEnding::Lf ? u"\n"
                                                                              : u"\r";
    std::u16string units;
    units.reserve(static_cast<std::size_t>(paneText.size()));
    const QChar* data = paneText.constData();
    const qsizetype size = paneText.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        if (c == u'\r' || c == u'\n' || c == u'\u2028' || c == u'\u2029') {
            if (c == u'\r' && i + 1 < size && data[i + 1] == u'\n')
                ++i;
            units += lineEnd;
        } else {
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
            bytes.append(bigEndian ? kUtf16BeBom : kUtf16LeBom);
            AppendBytesFromUtf16(units, bigEndian, bytes);
            break;
        }
        default:
            if (!AppendCodePageFromUtf16(*CodePageOf(layout.encoding), units, bytes))
                return std::nullopt;
            break;
    }
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace morv
