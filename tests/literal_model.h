// A second, deliberately naive implementation of the check run, written line by line from
// the rules users know (one copy and one scan per check, a pending snippet per search), to
// hold the fused single-pass engine against on many random texts.
#pragma once

#include <cstdint>
#include <string>

#include "checks/check_run.h"

namespace morv::testing {

// Keeps references to the inputs and the sink, so both must outlive Run. Each check scans its own
// fresh copy of SourceText with 1-based indexes.
class LiteralModel {
public:
    LiteralModel(const CheckInputs& inputs, CheckSink& sink) : in_(inputs), sink_(sink) {}

    // Resets status and report, then runs the speaker check first and the pairs in fixed order.
    // Each Pair appends its counts to the status with no separator between checks.
    void Run() {
        sink_.SetStatusText(u"");
        sink_.ClearReport();
        if (in_.CheckSpeakers)
            CheckSpeakerAlternation();
        if (in_.CheckGuillemets)
            Pair(u'\u00AB', u'\u00BB');
        if (in_.CheckCurlyQuotes)
            Pair(u'\u201C', u'\u201D');
        if (in_.CheckParentheses)
            Pair(u'(', u')');
        // Only the first two units of CustomPair are used. A one-unit pair passes '\0' with
        // hasClose false, so its closing count stays 0.
        if (in_.CheckCustomPair && !in_.CustomPair.empty()) {
            // A lone unit has no closing mark: nothing in the text counts as one.
            if (in_.CustomPair.size() > 1)
                Pair(in_.CustomPair[0], in_.CustomPair[1]);
            else
                Pair(in_.CustomPair[0], u'\0', false);
        }
    }

private:
    // A zero mark shows as nothing, so the lone-unit case prints an empty closing mark.
    static std::u16string Shown(char16_t mark) {
        return mark == 0 ? std::u16string() : std::u16string(1, mark);
    }

    // Cuts up to count units from 1-based start, with clamping. A start below 1 becomes 1, a start
    // past length+1 yields empty, and a negative count yields empty. Example: start -7, count 10
    // on a 20-unit text gives units 1 to 10.
    std::u16string ModelCut(const std::u16string& text, std::int64_t start,
                            std::int64_t count) const {
        const auto length = static_cast<std::int64_t>(text.size());
        if (start < 1) {
            start = 1;
        } else if (start > length + 1) {
            start = length + 1;
        }
        if (count < 0)
            count = 0;
        std::u16string out;
        for (std::int64_t i = start; i <= length && static_cast<std::int64_t>(out.size()) < count;
             ++i) {
            out.push_back(text[i - 1]);
        }
        return out;
    }

    void Pair(char16_t open, char16_t close, bool hasClose = true) {
        // CountPairMarks
        std::int64_t openCount = 0, closeCount = 0;
        std::u16string work(in_.SourceText);
        for (std::size_t i = 1; i <= work.size(); ++i) {
            if (work[i - 1] == open)
                ++openCount;
            if (hasClose && work[i - 1] == close)
                ++closeCount;
        }
        auto dec = [](std::int64_t v) {
            std::string s = std::to_string(v);
            return std::u16string(s.begin(), s.end());
        };
        // Appends, for example, "« - 3; » - 2"; dec writes the count in ASCII digits.
        sink_.SetStatusText(sink_.StatusText() + Shown(open) + u" - " + dec(openCount) + u"; " +
                            Shown(close) + u" - " + dec(closeCount));
        const bool moreOpenings = openCount > closeCount;
        // Equal counts notify, and then the else branch still runs, adding the closing heading and
        // an empty scan.
        if (openCount == closeCount) {
            sink_.Notify(u"Количество равное " + Shown(open) + Shown(close) + u". Все правильно.");
        }

        // ReportSurplusMarks
        const std::int64_t n = in_.ExcerptLength;
        work = std::u16string(in_.SourceText);
        bool pending = false;
        std::u16string snippet;
        // Each opening starts a pending snippet of ExcerptLength units from itself, and a closing
        // cancels it. A second opening while pending reports the earlier snippet. Example with n=2
        // on "«a«b»": the snippet "«a" is reported, and "«b" is cancelled by ».
        if (moreOpenings) {
            sink_.AppendReportLine(u"ОТКРЫВАЮЩИЕСЯ " + Shown(open) + u":");
            for (std::size_t i = 1; i <= work.size(); ++i) {
                const char16_t c = work[i - 1];
                if (hasClose && c == close) {
                    pending = false;
                    continue;
                }
                if (pending && c == open)
                    sink_.AppendReportLine(snippet);
                if (c == open) {
                    pending = true;
                    snippet = ModelCut(work, static_cast<std::int64_t>(i), n);
                }
            }
            if (pending)
                sink_.AppendReportLine(snippet);
        } else {
            // Here the snippet is the n units before the closing mark, starting at i-n. When i<=n,
            // start clamps to 1 and the count stays n. Example: i=3 and n=10 gives units 1 to 10,
            // past the mark. A closing still pending at the end is not reported.
            sink_.AppendReportLine(u"ЗАКРЫВАЮЩИЕСЯ " + Shown(close) + u":");
            for (std::size_t i = 1; i <= work.size(); ++i) {
                const char16_t c = work[i - 1];
                if (c == open) {
                    pending = false;
                    continue;
                }
                if (pending && hasClose && c == close)
                    sink_.AppendReportLine(snippet);
                if (hasClose && c == close) {
                    pending = true;
                    snippet = ModelCut(work, static_cast<std::int64_t>(i) - n, n);
                }
            }
        }
    }

    // Always adds its heading. Only CR (13) opens a paragraph, and text before the first CR is
    // never examined. Units of a paragraph are gathered until one equals SpeakerSeparator, and
    // only a one-unit separator can match. If a paragraph has no separator, its units carry over
    // into the next paragraph's name. Equal consecutive names report ExcerptLength units from the
    // separator.
    void CheckSpeakerAlternation() {
        sink_.AppendReportLine(u"<<<ПРЕДПОЛОЖИТЕЛЬНО ОШИБКА В ИДЕНТИФИКАЦИИ>>>");
        bool atParaStart = false, skipping = false;
        std::int64_t skipLeft = 0;
        std::u16string buf, cur, prev, work(in_.SourceText);
        for (std::size_t i = 1; i <= work.size(); ++i) {
            const char16_t c = work[i - 1];
            if (c == 13) {
                atParaStart = true;
                skipping = true;
                skipLeft = in_.ParagraphSkip;
            }
            // ParagraphSkip counts units starting with the CR itself. With 0, the CR is gathered
            // into the name; with 1, the CR is skipped but a following LF is kept; with 2, both
            // are skipped.
            if (skipLeft != 0) {
                --skipLeft;
            } else {
                skipping = false;
            }
            if (!skipping && atParaStart) {
                if (std::u16string(1, c) == in_.SpeakerSeparator) {
                    cur = buf;
                    atParaStart = false;
                    if (cur == prev) {
                        sink_.AppendReportLine(
                            ModelCut(work, static_cast<std::int64_t>(i), in_.ExcerptLength));
                    }
                    prev = cur;
                    buf.clear();
                } else {
                    buf.push_back(c);
                }
            }
        }
    }

    // Borrowed, not owned; the caller keeps both alive during Run.
    const CheckInputs& in_;
    CheckSink& sink_;
};

}  // namespace morv::testing
