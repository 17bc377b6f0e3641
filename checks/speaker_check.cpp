#include "checks/speaker_check.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "checks/cut.h"

namespace morv {

void ProvResp(std::u16string_view text, int paragraphSkip, int excerptLength,
              std::u16string_view separator, ReportWriter& report, ProgressTicker* ticker) {
    report.Header(u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>");

    constexpr char16_t kCR = u'\r';
    const bool separatorCanMatch = separator.size() == 1;
    const char16_t separatorUnit = separatorCanMatch ? separator[0] : u'\0';

    bool atParaStart = false;  // a CR was met and this paragraph's separator not yet
    bool skipping = false;
    std::int64_t skipLeft = 0;  // a negative skip never runs out, as it never did
    std::u16string speakerBuf;  // units examined since the last separator
    std::u16string prevSpeaker;

    const std::size_t size = text.size();
    std::size_t ticked = 0;  // units of work handed to the ticker
    auto tick = [&](std::size_t at) {
        if (ticker == nullptr || at - ticked < ProgressTicker::kStride)
            return true;
        const std::size_t work = at - ticked;
        ticked = at;
        return ticker->Advance(work);
    };
    for (std::size_t i = 0; i < size; ++i) {
        if (!atParaStart) {
            // Between a separator and the next CR nothing can change the outcome. The search
            // goes a stride at a time, so that a text without line breaks still ticks.
            std::size_t found = std::u16string_view::npos;
            while (i < size) {
                const std::size_t end = std::min(size, i + ProgressTicker::kStride);
                found = text.substr(0, end).find(kCR, i);
                if (found != std::u16string_view::npos)
                    break;
                i = end;
                if (!tick(i))
                    return;
            }
            if (found == std::u16string_view::npos)
                break;
            i = found;
        }
        if (!tick(i))
            return;
        const char16_t c = text[i];
        if (c == kCR) {
            atParaStart = true;
            skipping = true;
            skipLeft = paragraphSkip;
        }
        // The skip counts from the CR itself.
        if (skipLeft != 0) {
            --skipLeft;
        } else {
            skipping = false;
        }
        if (skipping)
            continue;

        if (separatorCanMatch && c == separatorUnit) {
            atParaStart = false;
            if (speakerBuf == prevSpeaker) {
                report.Finding({FindingKind::RepeatedSpeaker, c, 0, 0, i + 1},
                               Cut(text, static_cast<std::int64_t>(i) + 1, excerptLength));
            }
            prevSpeaker.swap(speakerBuf);
            speakerBuf.clear();
        } else {
            speakerBuf.push_back(c);
        }
    }
}

}  // namespace morv
