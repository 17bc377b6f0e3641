#include "cli/lsp/positions.h"

#include <algorithm>

namespace morv::cli::lsp {
namespace {

// Whether a line starts at `p` (0 < p <= size): after an LF, or after a CR not followed by LF.
bool LineStartsAt(QStringView text, qsizetype p) {
    const QChar before = text[p - 1];
    if (before == u'\n')
        return true;
    return before == u'\r' && (p == text.size() || text[p] != u'\n');
}

// The units a character starting with `c` (and `next`, for a surrogate pair) takes.
qsizetype Width(PositionEncoding encoding, char16_t c, bool pair) {
    switch (encoding) {
        case PositionEncoding::Utf16:
            return pair ? 2 : 1;
        case PositionEncoding::Utf32:
            return 1;
        case PositionEncoding::Utf8:
            return pair ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
    }
    return 1;
}

bool PairAt(QStringView text, qsizetype i, qsizetype end) {
    return text[i].isHighSurrogate() && i + 1 < end && text[i + 1].isLowSurrogate();
}

// Where the line's text ends: before its line end.
qsizetype ContentEnd(QStringView text, qsizetype lineStart, qsizetype nextStart) {
    qsizetype end = nextStart;
    if (end > lineStart && text[end - 1] == u'\n')
        --end;
    if (end > lineStart && text[end - 1] == u'\r')
        --end;
    return end;
}

}  // namespace

QString EncodingName(PositionEncoding encoding) {
    switch (encoding) {
        case PositionEncoding::Utf8:
            return QStringLiteral("utf-8");
        case PositionEncoding::Utf16:
            return QStringLiteral("utf-16");
        case PositionEncoding::Utf32:
            return QStringLiteral("utf-32");
    }
    return {};
}

std::optional<PositionEncoding> EncodingNamed(const QString& name) {
    for (PositionEncoding encoding :
         {PositionEncoding::Utf8, PositionEncoding::Utf16, PositionEncoding::Utf32}) {
        if (name == EncodingName(encoding))
            return encoding;
    }
    return std::nullopt;
}

void LineIndex::Reset(QStringView text) {
    starts_.assign(1, 0);
    for (qsizetype p = 1; p <= text.size(); ++p) {
        if (LineStartsAt(text, p))
            starts_.push_back(p);
    }
}

void LineIndex::Update(QStringView text, qsizetype start, qsizetype removed, qsizetype inserted) {
    // Whether p starts a line depends on the units at p - 1 and p only: starts before `start`
    // stay, starts after the old edit's end move with it, and those between are read again.
    const auto firstAffected = std::lower_bound(starts_.begin() + 1, starts_.end(), start);
    const auto firstAfter = std::lower_bound(firstAffected, starts_.end(), start + removed + 1);
    std::vector<qsizetype> after(firstAfter, starts_.end());
    starts_.erase(firstAffected, starts_.end());
    const qsizetype end = std::min(start + inserted, text.size());
    for (qsizetype p = std::max<qsizetype>(start, 1); p <= end; ++p) {
        if (LineStartsAt(text, p))
            starts_.push_back(p);
    }
    const qsizetype shift = inserted - removed;
    for (qsizetype old : after)
        starts_.push_back(old + shift);
}

qsizetype LineIndex::LineOf(qsizetype offset) const {
    return qsizetype(std::upper_bound(starts_.begin(), starts_.end(), offset) - starts_.begin()) -
           1;
}

std::optional<qsizetype> OffsetOf(QStringView text, const LineIndex& lines, Position position,
                                  PositionEncoding encoding) {
    if (position.line < 0 || position.character < 0)
        return std::nullopt;
    if (position.line >= lines.LineCount())
        return text.size();
    const qsizetype start = lines.LineStart(position.line);
    const qsizetype next =
        position.line + 1 < lines.LineCount() ? lines.LineStart(position.line + 1) : text.size();
    const qsizetype end = ContentEnd(text, start, next);
    qsizetype i = start;
    qsizetype units = 0;
    while (i < end) {
        const bool pair = PairAt(text, i, end);
        const qsizetype width = Width(encoding, text[i].unicode(), pair);
        if (units + width > position.character)
            break;  // the position is here, or inside this character
        units += width;
        i += pair ? 2 : 1;
    }
    return i;
}

PositionWalker::Place PositionWalker::At(qsizetype offset) {
    offset = std::clamp<qsizetype>(offset, 0, text_.size());
    if (line_ < 0 || offset < offset_ || offset >= lineEnd_) {
        line_ = lines_.LineOf(offset);
        offset_ = lines_.LineStart(line_);
        lineEnd_ = line_ + 1 < lines_.LineCount() ? lines_.LineStart(line_ + 1) : text_.size() + 1;
        units_ = 0;
        codePoints_ = 0;
    }
    while (offset_ < offset) {
        const bool pair = PairAt(text_, offset_, text_.size());
        if (pair && offset_ + 1 == offset)
            break;  // the middle of a pair stands where the pair starts
        units_ += Width(encoding_, text_[offset_].unicode(), pair);
        ++codePoints_;
        offset_ += pair ? 2 : 1;
    }
    return {{line_, units_}, codePoints_};
}

}  // namespace morv::cli::lsp
