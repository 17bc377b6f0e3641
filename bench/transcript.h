// A generated interview transcript: paragraphs "Инт – ..." and "Респ – ..." joined by CR LF,
// Russian words with «», “”, () and [] sprinkled in, now and then one left unclosed, and now
// and then the same speaker twice in a row. Deterministic for a given size.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace morv::bench {

inline std::u16string GenerateTranscript(std::size_t units, unsigned seed = 42) {
    static const char16_t* const kWords[] = {
        u"вот",     u"значит", u"мы",      u"тогда", u"работали",  u"на",      u"заводе",
        u"и",       u"это",    u"было",    u"очень", u"интересно", u"говорит", u"понимаете",
        u"потом",   u"в",      u"деревне", u"у",     u"нас",       u"жили",    u"все",
        u"вместе",  u"как",    u"бы",      u"да",    u"нет",       u"сказал",  u"председатель",
        u"колхоза", u"году",   u"1956",    u"мама",  u"отец",      u"школа"};
    static const char16_t* const kOpen[] = {u"«", u"“", u"(", u"["};
    static const char16_t* const kClose[] = {u"»", u"”", u")", u"]"};

    std::mt19937 random(seed);
    auto chance = [&](int percent) {
        return std::uniform_int_distribution<int>(0, 99)(random) < percent;
    };
    auto word = [&] {
        return kWords[std::uniform_int_distribution<std::size_t>(0, std::size(kWords) - 1)(random)];
    };

    std::u16string text;
    text.reserve(units + 512);
    bool interviewer = true;
    while (text.size() < units) {
        if (!text.empty())
            text += u"\r\n";
        if (!chance(3))
            interviewer = !interviewer;  // a repeated speaker now and then
        text += interviewer ? u"Инт – " : u"Респ – ";
        const int words = std::uniform_int_distribution<int>(5, 120)(random);
        for (int w = 0; w < words; ++w) {
            if (w > 0)
                text += u' ';
            if (chance(4)) {
                const int pair = std::uniform_int_distribution<int>(0, 3)(random);
                text += kOpen[pair];
                text += word();
                text += u' ';
                text += word();
                if (!chance(5))
                    text += kClose[pair];  // sometimes left unclosed
            } else {
                text += word();
            }
        }
        text += u'.';
    }
    text.resize(units);
    return text;
}

// A transcript dense in findings: one word in five in marks, two in five of those left open,
// a speaker repeated now and then. Deterministic for a given size.
inline std::u16string DenseTranscript(std::size_t units) {
    static const char16_t* const kWords[] = {u"вот", u"значит", u"мы",  u"тогда", u"работали",
                                             u"на",  u"заводе", u"это", u"было",  u"интересно"};
    static const char16_t* const kOpen[] = {u"«", u"“", u"(", u"["};
    static const char16_t* const kClose[] = {u"»", u"”", u")", u"]"};
    std::mt19937 random(7);
    auto percent = [&] { return std::uniform_int_distribution<int>(0, 99)(random); };
    std::u16string text;
    text.reserve(units + 256);
    bool interviewer = true;
    while (text.size() < units) {
        if (!text.empty())
            text += u"\r\n";
        if (percent() >= 10)
            interviewer = !interviewer;
        text += interviewer ? u"Инт – " : u"Респ – ";
        for (int w = 0; w < 30; ++w) {
            const char16_t* word = kWords[std::size_t(percent()) % std::size(kWords)];
            if (percent() < 20) {
                const std::size_t pair = std::size_t(percent()) % 4;
                text += kOpen[pair];
                text += word;
                if (percent() >= 40)
                    text += kClose[pair];
            } else {
                text += word;
            }
            text += u' ';
        }
    }
    text.resize(units);
    return text;
}

}  // namespace morv::bench
