#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "checks/separator_guess.h"
#include "tests/test_text.h"

namespace morv {
namespace {

using testing::Paragraphs;

TEST(SeparatorOccurs, AnywhereInTheText) {
    const std::u16string text = Paragraphs(u"Инт: вопрос / Респ: ответ – длинный");
    EXPECT_TRUE(SeparatorOccurs(text, u":"));
    EXPECT_TRUE(SeparatorOccurs(text, u"–"));  // inside a reply is still in the text
    EXPECT_FALSE(SeparatorOccurs(text, u"—"));
    EXPECT_FALSE(SeparatorOccurs(text, u"::"));
    EXPECT_TRUE(SeparatorOccurs(text, u""));
    EXPECT_FALSE(SeparatorOccurs(u"", u"–"));
}

struct GuessCase {
    std::u16string_view text;  // " / " stands for CR LF
    std::optional<char16_t> expected;
};

TEST(LikelySpeakerSeparator, FromTheLabelsThatStartParagraphs) {
    const GuessCase cases[] = {
        {u"Инт: Где вы учились? / Респ: В школе. / Инт: А потом?", u':'},
        {u"Инт — Где? / Респ — Там. / Инт — А потом?", u'\u2014'},
        {u"Инт – Где? / Респ – Там.", u'\u2013'},
        // Labels of several words, with digits, dots and blanks before the separator.
        {u"Иван Петрович С.: да / Респондент 2 : нет / И. П.: ну", u':'},
        {u"\u00A0 Инт\u00A0: да / Респ\t: нет", u':'},
        // An introduction and empty lines count against no one; a third of the paragraphs
        // is enough.
        {u"Интервью записано в 2019 году. / / Инт: вопрос / / Респ: ответ", u':'},
        {u"Введение. / Ещё текст. / Потом. / Инт: да / Респ: нет / И ещё. ", u':'},
        // The most frequent wins; a tie goes to the colon, then the long dash.
        {u"Инт: а / Респ: б / Инт – в / Респ: г", u':'},
        {u"Инт – а / Респ – б / Инт: в / Респ: г", u':'},
        {u"Инт – а / Респ – б / Инт — в / Респ — г", u'\u2014'},
        // Not enough to go on.
        {u"Инт: один раз", std::nullopt},
        {u"Инт: а / Просто текст. / Ещё текст. / Снова текст. / И ещё. / И ещё раз. / Конец.",
         std::nullopt},
        {u"", std::nullopt},
        // Not labels: digits alone, a separator first, a sentence, a name too long, a quote first.
        {u"10:30 пришёл / 11:00 ушёл", std::nullopt},
        {u"– Да, – сказал он. / – Нет, – ответила она.", std::nullopt},
        {u"Это было давно и далеко отсюда: да / И потом было ещё много всего: нет", std::nullopt},
        {u"Константинопольский Владимирович Иванов: а / Константинопольский Владимирович "
         u"Петров: б",
         std::nullopt},
        {u"«Инт»: а / «Респ»: б", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LikelySpeakerSeparator(Paragraphs(c.text)), c.expected)
            << ::testing::PrintToString(std::u16string(c.text));
    }
}

// Paragraphs pasted from elsewhere may end in a lone LF or CR.
TEST(LikelySpeakerSeparator, AnyLineEnd) {
    EXPECT_EQ(LikelySpeakerSeparator(u"Инт: а\nРесп: б\nИнт: в"), u':');
    EXPECT_EQ(LikelySpeakerSeparator(u"Инт: а\rРесп: б\r\n\r\nИнт: в"), u':');
}

}  // namespace
}  // namespace morv
