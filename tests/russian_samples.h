// Real Russian prose in each Cyrillic code page, cut into pieces of a given length, as the
// detection tests and the measuring tool use it (tests/data/encodings).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "encoding/code_page.h"
#include "encoding/utf8.h"

namespace morv::test {

struct PageSample {
    CodePage page;
    const char* name;
};

inline constexpr PageSample kSamplePages[] = {
    {CodePage::kWindows1251, "Windows-1251"},
    {CodePage::kKoi8R, "KOI8-R"},
    {CodePage::kIbm866, "CP866"},
    {CodePage::kIso8859_5, "ISO-8859-5"},
    {CodePage::kMacCyrillic, "Mac Cyrillic"},
};

inline std::u16string ReadUtf8File(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::u16string text;
    AppendUtf16FromUtf8(bytes.str(), text);
    return text;
}

// The evaluation texts, each whole.
inline std::vector<std::u16string> EvaluationTexts(const std::filesystem::path& data) {
    std::vector<std::u16string> texts;
    for (const char* name : {"chekhov_tri_sestry.txt", "dostoevsky_malchik.txt",
                             "pushkin_pikovaya_dama.txt", "gorky_rozhdenie.txt"}) {
        texts.push_back(ReadUtf8File(data / "encodings" / "evaluation" / name));
    }
    return texts;
}

inline std::u16string InCapitals(std::u16string text) {
    for (char16_t& c : text) {
        if ((c >= u'а' && c <= u'я') || (c >= u'a' && c <= u'z'))
            c = static_cast<char16_t>(c - 0x20);
        else if (c == u'ё')
            c = u'Ё';
    }
    return text;
}

// `text` in `page`, each character the page lacks as its ASCII stand-in, the way text typed
// in that page writes quotes and dashes.
inline std::string InCodePage(CodePage page, std::u16string_view text) {
    std::string bytes;
    for (const char16_t c : text) {
        if (AppendCodePageFromUtf16(page, std::u16string_view(&c, 1), bytes))
            continue;
        switch (c) {
            case u'«':
            case u'»':
            case u'“':
            case u'”':
            case u'„':
                bytes += '"';
                break;
            case u'‘':
            case u'’':
            case u'‚':
                bytes += '\'';
                break;
            case u'—':
            case u'–':
                bytes += '-';
                break;
            case u'…':
                bytes += "...";
                break;
            case u'\u00A0':
                bytes += ' ';
                break;
            case u'№':
                bytes += 'N';
                break;
            default:
                bytes += '?';
                break;
        }
    }
    return bytes;
}

// Consecutive pieces of `length` characters (the last, shorter one left out); the whole text
// when `length` is 0.
inline std::vector<std::u16string> Pieces(const std::u16string& text, std::size_t length) {
    if (length == 0)
        return {text};
    std::vector<std::u16string> pieces;
    for (std::size_t at = 0; at + length <= text.size(); at += length)
        pieces.push_back(text.substr(at, length));
    return pieces;
}

}  // namespace morv::test
