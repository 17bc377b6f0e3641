/*
 * Turns findings into protocol diagnostics with positions in the client's encoding. Places
 * converts a set of offsets to positions in one PositionWalker pass. Callers therefore gather
 * every offset they will need first (OffsetsOf, plus any extra edits) and only then ask At or
 * Range. Diagnostic and PublishParams build on it here, and code_actions.cpp builds on it too.
 */
#include "cli/lsp/diagnostics.h"

#include <algorithm>

#include "cli/finding_kinds.h"

namespace morv::cli::lsp {
namespace {

QJsonObject PositionJson(const Position& position) {
    return QJsonObject{{QStringLiteral("line"), qint64(position.line)},
                       {QStringLiteral("character"), qint64(position.character)}};
}

// The place of an offset for a message, as the editor shows it: line and character from 1.
TextPlace MessagePlace(const PositionWalker::Place& place) {
    // The walker counts from 0, while messages count lines and columns from 1.
    const auto line = std::size_t(place.position.line + 1);
    const auto column = std::size_t(place.codePoints + 1);
    return {line, column, column};
}

QString NoPartnerText(const DocumentFinding& finding, const Places& places) {
    PlacedExactFinding placed;
    placed.Finding.Mark = finding.mark;
    // Each fix's place is looked up from an offset that OffsetsOf registered for this finding.
    for (const PartnerFix& fix : finding.exact->Fixes) {
        const TextPlace start = MessagePlace(places.At(qsizetype(fix.Offset)));
        placed.Fixes.push_back({fix, start, start});
    }
    return NoPartnerMessage(placed, false);
}

}  // namespace

Places::Places(const TextDocument& document, PositionEncoding encoding,
               std::vector<qsizetype> offsets)
    : offsets_(std::move(offsets)) {
    // Sorting and removing duplicates lets At binary-search, and hands the walker its offsets in
    // ascending order.
    std::sort(offsets_.begin(), offsets_.end());
    offsets_.erase(std::unique(offsets_.begin(), offsets_.end()), offsets_.end());
    PositionWalker walker(document.text, document.lines, encoding);
    places_.reserve(offsets_.size());
    // places_[k] is the place of offsets_[k].
    for (qsizetype offset : offsets_)
        places_.push_back(walker.At(offset));
}

PositionWalker::Place Places::At(qsizetype offset) const {
    // lower_bound finds the offset or the spot it would take; a miss gives a default Place.
    const auto found = std::lower_bound(offsets_.begin(), offsets_.end(), offset);
    if (found == offsets_.end() || *found != offset)
        return {};  // never asked for: the callers name their offsets first
    return places_[std::size_t(found - offsets_.begin())];
}

QJsonObject Places::Range(qsizetype start, qsizetype end) const {
    return QJsonObject{{QStringLiteral("start"), PositionJson(At(start).position)},
                       {QStringLiteral("end"), PositionJson(At(end).position)}};
}

std::vector<qsizetype> OffsetsOf(const std::vector<const DocumentFinding*>& findings) {
    std::vector<qsizetype> offsets;
    offsets.reserve(findings.size() * 2);
    for (const DocumentFinding* finding : findings) {
        offsets.push_back(finding->offset);
        // A mark is one unit wide, so both ends of its range, offset and offset + 1, are
        // registered.
        offsets.push_back(finding->offset + 1);
        if (finding->exact) {
            for (const PartnerFix& fix : finding->exact->Fixes) {
                offsets.push_back(qsizetype(fix.Offset));
                offsets.push_back(qsizetype(fix.Offset + fix.Length));
            }
        }
    }
    return offsets;
}

QJsonObject Diagnostic(const DocumentFinding& finding, const Places& places) {
    // Severity 2 is the protocol's Warning. data.key comes back with codeAction requests and lets
    // them be matched to findings.
    return QJsonObject{{QStringLiteral("range"), places.Range(finding.offset, finding.offset + 1)},
                       {QStringLiteral("severity"), 2},
                       {QStringLiteral("code"), finding.code},
                       {QStringLiteral("source"), QStringLiteral("morv")},
                       {QStringLiteral("message"),
                        finding.exact ? NoPartnerText(finding, places) : finding.message},
                       {QStringLiteral("data"), QJsonObject{{QStringLiteral("key"), finding.key}}}};
}

std::vector<const DocumentFinding*> Shown(const std::vector<DocumentFinding>& findings,
                                          const QSet<QString>& suppressed) {
    // The pointers point into `findings`, so they hold only while that vector is neither changed
    // nor destroyed.
    std::vector<const DocumentFinding*> shown;
    shown.reserve(findings.size());
    for (const DocumentFinding& finding : findings) {
        if (!suppressed.contains(finding.key))
            shown.push_back(&finding);
    }
    return shown;
}

QJsonObject PublishParams(const TextDocument& document, qint64 version,
                          const std::vector<const DocumentFinding*>& findings,
                          PositionEncoding encoding) {
    // A new Places is made for each publish, from the offsets of the findings shown.
    const Places places(document, encoding, OffsetsOf(findings));
    QJsonArray diagnostics;
    for (const DocumentFinding* finding : findings)
        diagnostics.append(Diagnostic(*finding, places));
    return QJsonObject{{QStringLiteral("uri"), document.uri},
                       {QStringLiteral("version"), version},
                       {QStringLiteral("diagnostics"), diagnostics}};
}

}  // namespace morv::cli::lsp
