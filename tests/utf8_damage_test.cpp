// The count that tells UTF-8 with a few bad bytes from a code page, which judges many bytes at
// once and stops as soon as the answer is settled: on every kind of text its answer is the one
// the whole text's decoding gives, and when the text passes as UTF-8 so are its counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "encoding/code_page.h"
#include "encoding/utf8.h"
#include "encoding/utf8_lenient.h"
#include "russian_samples.h"
#include "settings_test_files.h"

namespace morv {
namespace {

// The whole text's counts, from the decoder's own output: every unit from 0x80 up is a
// character of two to four bytes (a surrogate pair one character) or a replacement.
Utf8Damage DecodedDamage(const std::string& bytes) {
    std::u16string out(bytes.size(), u'\0');
    std::vector<std::size_t> replaced;
    const std::size_t units = DecodeUtf8Leniently(bytes, out.data(), &replaced);
    std::size_t nonAscii = 0;
    for (std::size_t i = 0; i < units; ++i)
        nonAscii += out[i] >= 0x80 && (out[i] < 0xDC00 || out[i] > 0xDFFF);
    return {nonAscii - replaced.size(), replaced.size()};
}

// Whether the count agrees with the decoding; a message naming the difference if not.
::testing::AssertionResult AgreesWithDecoding(const std::string& bytes) {
    const Utf8Damage expected = DecodedDamage(bytes);
    const Utf8Damage counted = CountUtf8Damage(bytes);
    const bool mostly = IsMostlyUtf8(expected);
    if (IsMostlyUtf8(counted) == mostly &&
        (!mostly || (counted.wellFormedNonAscii == expected.wellFormedNonAscii &&
                     counted.undecodable == expected.undecodable))) {
        return ::testing::AssertionSuccess();
    }
    std::string hex;
    for (const unsigned char b : bytes.substr(0, 200))
        hex += "0123456789ABCDEF"[b >> 4], hex += "0123456789ABCDEF"[b & 15], hex += ' ';
    return ::testing::AssertionFailure()
           << bytes.size() << " bytes (" << hex << "...): counted " << counted.wellFormedNonAscii
           << " well-formed / " << counted.undecodable << " undecodable, the decoding "
           << expected.wellFormedNonAscii << " / " << expected.undecodable;
}

std::string Repeated(const std::string& piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

const std::string kLetter = "\xD0\xB6";   // "ж"
const std::string kBom = "\xEF\xBB\xBF";  // a well-formed character of three bytes
const std::string kEmoji = "\xF0\x9F\x98\x80";
const std::string kDa1251 = "\xC4\xE0";  // "Да" in Windows-1251: two undecodable bytes

// Every sequence of up to four bytes from the classes that matter (each lead, the edges of the
// ranges a second byte may take, bytes no sequence holds, ASCII), alone, at the start of a
// text, astride the edges of blocks of 16, 32 and 64 bytes, and at the end. With twenty
// letters beside it the text passes, so the counts themselves are compared.
TEST(CountUtf8Damage, EveryShortSequenceAnywhere) {
    const unsigned char classes[] = {'a',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0,
                                     0xC2, 0xE0, 0xE1, 0xED, 0xF0, 0xF1, 0xF4, 0xF5};
    const std::string letters = Repeated(kLetter, 20);
    std::vector<std::string> sequences{""};
    for (std::size_t length = 1; length <= 4; ++length) {
        const std::size_t shorter = sequences.size();
        for (std::size_t s = 0; s < shorter; ++s) {
            if (sequences[s].size() != length - 1)
                continue;
            for (const unsigned char b : classes)
                sequences.push_back(sequences[s] + static_cast<char>(b));
        }
    }
    for (const std::string& sequence : sequences) {
        ASSERT_TRUE(AgreesWithDecoding(sequence));
        for (const std::size_t before : {0, 1, 2, 14, 30, 62}) {
            ASSERT_TRUE(AgreesWithDecoding(std::string(before, 'a') + sequence + letters));
            ASSERT_TRUE(AgreesWithDecoding(letters + std::string(before, 'a') + sequence));
        }
    }
}

// Damage right at the threshold of four well-formed characters to one undecodable sequence,
// placed first, last and spread; long enough that counting could stop early, and short.
TEST(CountUtf8Damage, RightAtTheThreshold) {
    const struct {
        const char* what;
        std::string bytes;
        bool mostlyUtf8;
    } cases[] = {
        {"bad bytes after 4:1", Repeated(kLetter, 4000) + Repeated("\xFF", 1000), true},
        {"bad bytes after, one letter short", Repeated(kLetter, 3999) + Repeated("\xFF", 1000),
         false},
        {"bad bytes first 4:1", Repeated("\xFF", 1000) + Repeated(kLetter, 4000), true},
        {"bad bytes first, one letter short", Repeated("\xFF", 1000) + Repeated(kLetter, 3999),
         false},
        {"Windows-1251 first 4:1", Repeated(kDa1251, 500) + Repeated(kLetter, 4000), true},
        {"Windows-1251 first, one letter short", Repeated(kDa1251, 500) + Repeated(kLetter, 3999),
         false},
        {"spread 4:1", Repeated(Repeated(kLetter, 4) + "\x80", 1000), true},
        {"spread, the last letter missing", Repeated(Repeated(kLetter, 4) + "\x80", 1000).substr(2),
         false},
        {"spread with ASCII", Repeated("abc " + Repeated(kLetter, 4) + " \xD0 x", 997), true},
        {"the last letter cut short", Repeated(kLetter, 4) + "\xD0", true},
        {"the last letter cut short, one too few", Repeated(kLetter, 3) + "\xD0", false},
        {"a dash cut short", Repeated(kLetter, 4) + "\xE2\x80", true},
        {"a dash cut short, one too few", Repeated(kLetter, 3) + "\xE2\x80", false},
        {"four-byte characters", Repeated(kEmoji, 4) + "\xF0\x9F\x98", true},
        {"four-byte characters, one too few", Repeated(kEmoji, 3) + "\xF0\x9F\x98", false},
        {"surrogates are undecodable", Repeated(kLetter, 7) + "\xED\xA0\x80", false},
        {"a mark counts as a character", kBom + Repeated(kLetter, 3) + "\xFF", true},
        {"a mark then Windows-1251", kBom + Repeated(kDa1251, 3), false},
        {"a mark alone", kBom, true},
        {"nothing", "", true},
        {"ASCII alone", Repeated("plain text ", 100), true},
        {"one bad byte", "\xFF", false},
        {"one bad byte after 62 ASCII", std::string(62, 'a') + "\xFF", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsMostlyUtf8(CountUtf8Damage(c.bytes)), c.mostlyUtf8) << c.what;
        EXPECT_TRUE(AgreesWithDecoding(c.bytes)) << c.what;
    }
}

// Real prose in every code page, as written and in capitals, whole and in pieces; and UTF-8
// text followed by a Windows-1251 tail of every length, across the point where it stops
// passing.
TEST(CountUtf8Damage, RealProse) {
    const std::vector<std::u16string> texts = test::EvaluationTexts(test::TestDataDirectory());
    for (const test::PageSample& sample : test::kSamplePages) {
        for (const std::u16string& text : texts) {
            for (const std::u16string& written : {text, test::InCapitals(text)}) {
                const std::string whole = test::InCodePage(sample.page, written);
                EXPECT_FALSE(IsMostlyUtf8(CountUtf8Damage(whole))) << sample.name;
                for (const std::size_t length : {0, 20, 100, 1000}) {
                    for (const std::u16string& piece : test::Pieces(written, length)) {
                        ASSERT_TRUE(AgreesWithDecoding(test::InCodePage(sample.page, piece)))
                            << sample.name;
                    }
                }
            }
        }
    }
    const std::u16string& text = texts.front();
    bool passed = false, failed = false;
    for (std::size_t split = text.size() / 2; split < text.size(); split += 97) {
        std::string bytes;
        AppendUtf8FromUtf16(std::u16string_view(text).substr(0, split), bytes);
        bytes += test::InCodePage(CodePage::kWindows1251,
                                  std::u16string_view(text).substr(split, text.size() / 2));
        ASSERT_TRUE(AgreesWithDecoding(bytes)) << split;
        (IsMostlyUtf8(CountUtf8Damage(bytes)) ? passed : failed) = true;
    }
    EXPECT_TRUE(passed && failed);  // the splits cross the threshold
}

// Random texts whose damage comes near the threshold, gathered at the start, at the end or
// spread, of every length up to a few thousand bytes.
TEST(CountUtf8Damage, RandomTextsNearTheThreshold) {
    std::mt19937 random(18);
    const std::string good[] = {kLetter, "a", " ", "\xE2\x80\x94", kEmoji, "\r\n"};
    const std::string bad[] = {"\xFF",     "\xD0",         "\xE2\x80", "\xF0\x9F\x98", "\x80",
                               "\xC0\xAF", "\xED\xA0\x80", kDa1251,    "\xE0\x80",     "\xF4\x90"};
    for (int round = 0; round < 3000; ++round) {
        const std::size_t pieces = random() % 2000;
        // Non-ASCII good pieces are 4 in 6; one bad piece in five is about the threshold.
        std::bernoulli_distribution isBad(0.1 + 0.01 * static_cast<double>(random() % 11));
        std::vector<std::pair<bool, std::string>> chosen;
        for (std::size_t i = 0; i < pieces; ++i) {
            const bool damaged = isBad(random);
            chosen.emplace_back(damaged, damaged ? bad[random() % std::size(bad)]
                                                 : good[random() % std::size(good)]);
        }
        const auto damaged = [](const auto& piece) { return piece.first; };
        if (round % 3 == 1)
            std::stable_partition(chosen.begin(), chosen.end(), damaged);
        if (round % 3 == 2)
            std::stable_partition(chosen.begin(), chosen.end(), std::not_fn(damaged));
        std::string bytes;
        for (const auto& piece : chosen)
            bytes += piece.second;
        ASSERT_TRUE(AgreesWithDecoding(bytes)) << round;
    }
}

}  // namespace
}  // namespace morv
