/*
 * Derives colours from a palette by WCAG 2 relative luminance: each channel is linearised from
 * sRGB and weighted, and two luminances give a contrast ratio. The highlight and finding-line
 * colours step a mix between two colours in fortieths, taking the first step that reaches
 * kReadableContrast. The splitter tests whether the scheme is dark by comparing the window colour
 * with its text colour.
 */
#include "ui/widgets/scheme_colours.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace morv {
namespace {

double Linear(double channel) {
    // Inverts the sRGB curve: a channel up to 0.04045 is a straight scale, above that a 2.4 power;
    // 0.5 gives about 0.214.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double RelativeLuminance(const QColor& c) {
    const QColor rgb = c.toRgb();
    // The weights sum to 1, so white has luminance 1 and black 0.
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

// `from` moved the fraction `t` of the way to `to`.
QColor Mix(const QColor& from, const QColor& to, double t) {
    // Rounds to the nearest integer; 255 to 0 at t = 0.5 gives 128. Alpha is dropped, so the mix
    // is opaque.
    const auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

bool IsDarkScheme(const QPalette& palette) {
    // Dark means the window is darker than its own text; there is no fixed threshold.
    return RelativeLuminance(palette.color(QPalette::Window)) <
           RelativeLuminance(palette.color(QPalette::WindowText));
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // The 0.05 offsets keep black from dividing by zero: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor DesignedMarkColour() {
    return QColor(255, 236, 139);
}

MarkColours MarkHighlightColours(const QPalette& pane) {
    const QColor text = pane.color(QPalette::Text);
    const QColor base = pane.color(QPalette::Base);
    // Small steps keep as much of the yellow as the text allows.
    constexpr int kSteps = 40;
    // Step 0 is the designed yellow unchanged and step 40 is the base itself, so only a text
    // colour unreadable even on its base falls through to the selection colours.
    for (int step = 0; step <= kSteps; ++step) {
        const QColor background = Mix(DesignedMarkColour(), base, double(step) / kSteps);
        if (ContrastRatio(background, text) >= kReadableContrast) {
            return {background, text};
        }
    }
    return {pane.color(QPalette::Highlight), pane.color(QPalette::HighlightedText)};
}

FindingLineColours FindingLineColoursFor(const QPalette& pane) {
    const QColor text = pane.color(QPalette::Active, QPalette::Text);
    const QColor base = pane.color(QPalette::Active, QPalette::Base);
    const QColor selection = pane.color(QPalette::Active, QPalette::Highlight);
    constexpr int kSteps = 40;
    // A quarter of the way to the selection colour is a tint that shows without shouting.
    constexpr int kTint = kSteps / 4;
    QColor current = base;
    // Starts at the quarter tint and moves towards the base, keeping the strongest readable tint.
    // Step 0 is never tried: if no tint reads, current stays the base.
    for (int step = kTint; step > 0; --step) {
        const QColor tint = Mix(base, selection, double(step) / kSteps);
        if (ContrastRatio(tint, text) >= kReadableContrast) {
            current = tint;
            break;
        }
    }
    // Greyed no further than two thirds of the way: beyond that it would read as empty space.
    constexpr int kGreyest = kSteps * 2 / 3;
    QColor stale = text;
    // Starts at the greyest allowed step and moves back towards the text. If no grey reads on both
    // the base and the current line, stale stays the text colour.
    for (int step = kGreyest; step > 0; --step) {
        const QColor grey = Mix(text, base, double(step) / kSteps);
        if (ContrastRatio(grey, base) >= kReadableContrast &&
            ContrastRatio(grey, current) >= kReadableContrast) {
            stale = grey;
            break;
        }
    }
    return {current, stale};
}

QColor SplitterColour(const QPalette& window) {
    if (!IsDarkScheme(window)) {
        return QColor(166, 202, 240);
    }
    // 45 % of the way from the window colour to the highlight colour.
    return Mix(window.color(QPalette::Window), window.color(QPalette::Highlight), 0.45);
}

}  // namespace morv
