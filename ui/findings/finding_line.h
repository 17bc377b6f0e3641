// What a report line knows about its finding: the finding's index in the window's
// FindingTable (finding_table.h). It is kept as the user data of every text block the line
// occupies in the report pane, so it travels with the line when the user edits other lines.
#pragma once

#include <QTextBlock>
#include <QTextBlockUserData>
#include <cstddef>
#include <optional>

namespace morv {

class FindingLine : public QTextBlockUserData {
public:
    explicit FindingLine(std::size_t index) : Index(index) {}
    const std::size_t Index;
};

inline std::optional<std::size_t> FindingIndexOf(const QTextBlock& block) {
    if (const auto* finding = dynamic_cast<const FindingLine*>(block.userData())) {
        return finding->Index;
    }
    return std::nullopt;
}

}  // namespace morv
