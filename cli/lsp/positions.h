// Positions as the Language Server Protocol counts them: a line (from 0; lines end at LF, CR LF
// or a lone CR, and nothing else: U+2028 and U+2029 are characters like any other) and a
// character offset in the line in the negotiated encoding: UTF-16 code units (the default),
// UTF-8 bytes or code points (UTF-32). A document's text is held as UTF-16, so offsets below
// are UTF-16 units. Qt Core only.
#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace morv::cli::lsp {

enum class PositionEncoding { Utf8, Utf16, Utf32 };

// "utf-8", "utf-16", "utf-32", as the protocol names them.
QString EncodingName(PositionEncoding encoding);
std::optional<PositionEncoding> EncodingNamed(const QString& name);

struct Position {
    qsizetype line = 0;
    qsizetype character = 0;
    friend bool operator==(const Position&, const Position&) = default;
};

// Where each line starts, kept up to date through edits.
class LineIndex {
public:
    void Reset(QStringView text);
    // After the units [start, start + removed) of the old text became `inserted` units of
    // `text`: only the lines around the edit are read again, the others are moved.
    void Update(QStringView text, qsizetype start, qsizetype removed, qsizetype inserted);

    qsizetype LineCount() const { return qsizetype(starts_.size()); }
    qsizetype LineStart(qsizetype line) const { return starts_[std::size_t(line)]; }
    // The line that holds `offset`.
    qsizetype LineOf(qsizetype offset) const;

private:
    std::vector<qsizetype> starts_{0};
};

// The unit offset of a position. A character past its line's end stands at the line's end (as
// the protocol asks), a line past the last at the end of the text, a position inside a
// character (the middle of a surrogate pair or of a UTF-8 sequence) at that character's start.
// nullopt for a negative line or character.
std::optional<qsizetype> OffsetOf(QStringView text, const LineIndex& lines, Position position,
                                  PositionEncoding encoding);

// The places of many offsets at once, each line read once when the offsets come in order.
class PositionWalker {
public:
    PositionWalker(QStringView text, const LineIndex& lines, PositionEncoding encoding)
        : text_(text), lines_(lines), encoding_(encoding) {}

    struct Place {
        Position position;         // in the walker's encoding
        qsizetype codePoints = 0;  // the column in code points, from 0, for messages
    };
    Place At(qsizetype offset);

private:
    QStringView text_;
    const LineIndex& lines_;
    PositionEncoding encoding_;
    // Where the last walk ended, to go on from there.
    qsizetype line_ = -1;
    qsizetype lineEnd_ = 0;  // the start of the next line
    qsizetype offset_ = 0;
    qsizetype units_ = 0;  // in the encoding, from the line's start to offset_
    qsizetype codePoints_ = 0;
};

}  // namespace morv::cli::lsp
