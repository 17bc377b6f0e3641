// What a report line knows about its finding: the position of the reported mark in the
// source text as the check saw it (1-based, paragraphs joined by CR LF). It is kept as the
// user data of every text block the line occupies in the report pane, so it travels with the
// line when the user edits other lines.
#pragma once

#include <QTextBlock>
#include <QTextBlockUserData>
#include <cstddef>
#include <optional>

namespace morv {

class FindingLine : public QTextBlockUserData {
public:
    explicit FindingLine(std::size_t markPosition) : MarkPosition(markPosition) {}
    const std::size_t MarkPosition;
};

inline std::optional<std::size_t> FindingMarkOf(const QTextBlock& block) {
    if (const auto* finding = dynamic_cast<const FindingLine*>(block.userData())) {
        return finding->MarkPosition;
    }
    return std::nullopt;
}

}  // namespace morv
