// The vector decoder of ASCII and two-byte UTF-8 inside DecodeUtf8IfValid: over long texts,
// with every kind of character and every kind of fault at every distance from a block's edge,
// the result is exactly the character-by-character one (or nothing for malformed bytes).
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "encoding/utf8.h"

namespace morv {
namespace {

std::optional<std::u16string> Reference(const std::string& bytes) {
    if (!IsValidUtf8(bytes))
        return std::nullopt;
    std::u16string text;
    AppendUtf16FromUtf8(bytes, text);
    return text;
}

std::optional<std::u16string> Decoded(const std::string& bytes) {
    std::u16string out(bytes.size(), u'\0');
    const std::optional<std::size_t> units = DecodeUtf8IfValid(bytes, out.data());
    if (!units)
        return std::nullopt;
    out.resize(*units);
    return out;
}

// Mostly Cyrillic and ASCII, as transcripts are, with now and then a dash, a quote, an emoji.
std::string Text(std::mt19937& random, std::size_t characters) {
    static const char* const kPieces[] = {"а", "Я", "ё", "«", "»",  " ", "x", "\r\n", "1",
                                          "—", "“", "€", "😀", "\t", "é", "ß", "ю",    "П"};
    std::discrete_distribution<int> pick({20, 5, 2, 1, 1, 8, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 5, 2});
    std::string text;
    for (std::size_t i = 0; i < characters; ++i)
        text += kPieces[pick(random)];
    return text;
}

TEST(DecodeUtf8Vector, AgreesWithDecodingOneCharacterAtATime) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        const std::string text = Text(random, std::size_t(round));
        ASSERT_EQ(Decoded(text), Reference(text)) << text;
    }
    // Long runs of Cyrillic or ASCII alone, starting at every offset, a two-byte character
    // astride every block edge.
    for (const char* piece : {"ж", "z", "ж z"}) {
        std::string text;
        for (int i = 0; i < 100; ++i)
            text += piece;
        for (std::size_t start = 0; start < 70; ++start) {
            const std::string shifted = std::string(start, 'a') + text;
            ASSERT_EQ(Decoded(shifted), Reference(shifted)) << start;
        }
    }
}

TEST(DecodeUtf8Vector, EveryFaultAnywhereIsRefused) {
    // Nothing but ASCII and two-byte characters, so that the faults meet the vector decoder.
    std::string base;
    for (int i = 0; i < 90; ++i)
        base += "Респ: «ну» да, ";
    const std::vector<std::string> faults = {"\x80",     "\xBF",     "\xC0",        "\xC1",
                                             "\xC2",     "\xDF",     "\xE0",        "\xED\xA0\x80",
                                             "\xF5",     "\xFF",     "\xD0\xD0",    "\xD0\x41",
                                             "\x80\x80", "\xE2\x80", "\xF0\x9F\x98"};
    for (std::size_t at = 0; at < 200; ++at) {
        for (const std::string& fault : faults) {
            std::string broken = base;
            broken.replace(at, fault.size(), fault);
            ASSERT_EQ(Decoded(broken), Reference(broken))
                << "at " << at << ": " << testing::PrintToString(fault);
            std::string inserted = base;
            inserted.insert(at, fault);
            ASSERT_EQ(Decoded(inserted), Reference(inserted))
                << "inserted at " << at << ": " << testing::PrintToString(fault);
        }
    }
    // A truncated character at the very end.
    for (std::size_t cut = base.size() - 3; cut <= base.size(); ++cut) {
        const std::string truncated = base.substr(0, cut);
        ASSERT_EQ(Decoded(truncated), Reference(truncated)) << cut;
    }
}

}  // namespace
}  // namespace morv
