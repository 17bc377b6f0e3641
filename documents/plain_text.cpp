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

// Russian text that is not Unicode: the detector tells the code page. A page outside the
// Cyrillic ones (a short text can look Western European to it) means Windows-1251, the one
// a Russian Windows wrote.
CodePage DetectCodePage(std::string_view bytes) {
    const std::unique_ptr<std::remove_pointer_t<uchardet_t>, void (*)(uchardet_t)> detector(
        uchardet_new(), uchardet_delete);
    // A megabyte is plenty to tell the pages apart and keeps a big file fast.
    const std::string_view sample = bytes.substr(0, 1 << 20);
    if (uchardet_handle_data(detector.get(), sample.data(), sample.size()) != 0)
        return CodePage::kWindows1251;
    uchardet_data_end(detector.get());
    return CodePageNamed(uchardet_get_charset(detector.get())).value_or(CodePage::kWindows1251);
}

// CR LF, lone CR, lone LF and U+2029 become CR LF; the first one seen is the layout's.
QString JoinParagraphsByCrLf(std::u16string_view units, LineEnding* first) {
    QString text;
    text.reserve(static_cast<qsizetype>(units.size() + units.size() / 16));
    bool seen = false;
    std::size_t start = 0;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = units[i];
        if (c != u'\r' && c != u'\n' && c != u'\u2029')
            continue;
        text.append(QStringView(units.data() + start, static_cast<qsizetype>(i - start)));
        text.append(u"\r\n");
        LineEnding ending = c == u'\n' ? LineEnding::Lf : LineEnding::CrLf;
        if (c == u'\r') {
            if (i + 1 < units.size() && units[i + 1] == u'\n') {
                ++i;
            } else {
                ending = LineEnding::Cr;
            }
        }
        if (!seen && c != u'\u2029') {
            *first = ending;
            seen = true;
        }
        start = i + 1;
    }
    text.append(QStringView(units.data() + start, static_cast<qsizetype>(units.size() - start)));
    return text;
}

}  // namespace

DecodedText DecodePlainText(const QByteArray& bytes) {
    const std::string_view view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    DecodedText decoded;
    std::u16string units;
    const ByteEncoding byteEncoding = DecideEncoding(view);
    const std::string_view body = view.substr(ByteOrderMark(byteEncoding).size());
    switch (byteEncoding) {
        case ByteEncoding::kUtf8:
        case ByteEncoding::kUtf8WithBom:
            decoded.layout.encoding = byteEncoding == ByteEncoding::kUtf8
                                          ? TextEncoding::Utf8
                                          : TextEncoding::Utf8WithBom;
            AppendUtf16FromUtf8(body, units);
            break;
        case ByteEncoding::kUtf16LeWithBom:
        case ByteEncoding::kUtf16BeWithBom: {
            const bool bigEndian = byteEncoding == ByteEncoding::kUtf16BeWithBom;
            decoded.layout.encoding = bigEndian ? TextEncoding::Utf16BE : TextEncoding::Utf16LE;
            AppendUtf16FromBytes(body, bigEndian, units);
            if (body.size() % 2 != 0)
                units += u'\uFFFD';  // a last byte without its pair
            break;
        }
        case ByteEncoding::kSingleByte: {
            const CodePage page = DetectCodePage(view);
            decoded.layout.encoding = EncodingOf(page);
            AppendUtf16FromCodePage(page, view, units);
            break;
        }
    }
    decoded.text = JoinParagraphsByCrLf(units, &decoded.layout.lineEnding);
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
