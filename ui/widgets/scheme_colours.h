// Colours of the window's own drawing that must follow the colour scheme: the highlight of the
// reported marks, the report's current and stale finding lines, and the bar between the halves.
// Each is worked out from a palette, so that a dark scheme gets dark-scheme colours, and the
// designed colours are kept wherever they work.
#pragma once

#include <QColor>

class QPalette;

namespace morv {

// The contrast ratio of two colours as WCAG 2 defines it, from 1 (equal) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

// Readable text needs this ratio against its background (WCAG level AA).
inline constexpr double kReadableContrast = 4.5;

struct MarkColours {
    QColor background;
    QColor text;
};

// A mark's highlight in a text pane with the palette `pane`: the pane's own text colour on the
// designed light yellow, that yellow darkened towards the pane's base colour as far as the
// text colour needs to keep kReadableContrast. Only a palette where no such shade exists gets
// its own selection colours instead.
MarkColours MarkHighlightColours(const QPalette& pane);

// The report's colours for its finding lines, both readable (kReadableContrast) against what
// they stand on: the current finding's line, a tint of the selection colour as light as the
// pane's text needs, opaque; and the text of a stale finding, the pane's text greyed towards
// the base as far as it stays readable on the base and on the current line.
struct FindingLineColours {
    QColor current;
    QColor stale;
};
FindingLineColours FindingLineColoursFor(const QPalette& pane);

// The designed light yellow of the highlight.
QColor DesignedMarkColour();

// The splitter bar: the designed sky blue in a light scheme; in a dark one, the palette's
// highlight colour dimmed into the window colour, so that the bar neither glares nor vanishes.
QColor SplitterColour(const QPalette& window);

}  // namespace morv
