/*
 * Builds the code actions for one request. It takes the shown findings that the range touches or
 * that the editor names by key. Every offset the reply will mention is registered in a single
 * Places lookup. It then emits, for each mark, its quick fixes and a "Не ошибка" command, and
 * finally, when wanted, one source.fixAll edit. The confident edits of that fix-all come from
 * ChooseConfidentFixes over every shown exact finding, not only over those the request touches.
 */
#include "cli/lsp/code_actions.h"

#include <QHash>
#include <algorithm>

#include "cli/confident_fixes.h"
#include "cli/finding_kinds.h"
#include "cli/lsp/diagnostics.h"

namespace morv::cli::lsp {
namespace {

// Whether actions of `kind` were asked for: "source.fixAll" is asked for by "source" too.
bool Wanted(const ActionRequest& request, const QString& kind) {
    // An empty `only` means every kind was asked for. Example: only = ["source"] accepts
    // "source.fixAll", which starts with "source.", but not "quickfix"; because of the dot,
    // "sourcefoo" would not match either.
    if (request.only.isEmpty())
        return true;
    for (const QString& asked : request.only) {
        if (kind == asked || kind.startsWith(asked + u'.'))
            return true;
    }
    return false;
}

QJsonObject TextEditJson(const Places& places, qsizetype offset, qsizetype length,
                         const QString& text) {
    return QJsonObject{{QStringLiteral("range"), places.Range(offset, offset + length)},
                       {QStringLiteral("newText"), text}};
}

QJsonObject WorkspaceEdit(const QString& uri, const QJsonArray& edits) {
    return QJsonObject{{QStringLiteral("changes"), QJsonObject{{uri, edits}}}};
}

QString FixTitle(const PartnerFix& fix, char16_t mark, const Places& places) {
    // A deletion is titled by the mark itself; an insertion is titled by its text and its place,
    // with line and code-point column counted from 1.
    if (fix.What == PartnerFix::Action::Delete)
        return QStringLiteral("Удалить %1").arg(OnOneLine(std::u16string_view(&mark, 1)));
    // At gives an empty place for an offset never registered; for placed findings, OffsetsOf
    // registers every fix's offset.
    const PositionWalker::Place place = places.At(qsizetype(fix.Offset));
    return QStringLiteral("Вставить %1 в %2:%3")
        .arg(OnOneLine(fix.Text))
        .arg(place.position.line + 1)
        .arg(place.codePoints + 1);
}

bool Touches(const DocumentFinding& finding, const ActionRequest& request) {
    // A mark spans [offset, offset + 1), and a range that only meets it at either edge also
    // counts. Example: a cursor at 5 (start = end = 5) touches marks at 4 and 5 but not one at 6.
    return finding.offset + 1 >= request.start && finding.offset <= request.end;
}

}  // namespace

QJsonArray CodeActions(const TextDocument& document,
                       const std::vector<const DocumentFinding*>& shown,
                       const ActionRequest& request, PositionEncoding encoding) {
    std::vector<const DocumentFinding*> asked;
    for (const DocumentFinding* finding : shown) {
        // A finding whose key came with the editor's diagnostics is taken wherever the range lies.
        if (Touches(*finding, request) || request.keys.contains(finding->key))
            asked.push_back(finding);
    }
    const bool quickFixes = Wanted(request, QStringLiteral("quickfix"));
    // "Fix all" when asked for by its kind, or beside the quick fixes of a mark that has a
    // confident one: not on every request, since it places every fix of the document.
    const bool fixAll = request.only.isEmpty()
                            ? std::any_of(asked.begin(), asked.end(),
                                          [](const DocumentFinding* finding) {
                                              return finding->exact &&
                                                     !finding->exact->Fixes.empty() &&
                                                     finding->exact->Fixes.front().Preferred;
                                          })
                            : Wanted(request, QStringLiteral("source.fixAll"));

    // Every shown exact finding goes in, since fix-all spans the whole document.
    std::vector<const ExactFinding*> exact;
    if (fixAll) {
        for (const DocumentFinding* finding : shown) {
            if (finding->exact)
                exact.push_back(&*finding->exact);
        }
    }
    const ConfidentFixes confident = ChooseConfidentFixes(exact);

    // Without quickfix among the kinds asked for, no mark gets actions, and only the fix-all
    // edits' offsets are placed.
    std::vector<const DocumentFinding*> placed = quickFixes ? asked : decltype(asked){};
    std::vector<qsizetype> offsets = OffsetsOf(placed);
    for (const TextEdit& edit : confident.Edits) {
        offsets.push_back(qsizetype(edit.Offset));
        offsets.push_back(qsizetype(edit.Offset + edit.Length));
    }
    // Places is built once from all the offsets of the per-mark actions and of the fix-all edits,
    // because At answers only for offsets given here.
    const Places places(document, encoding, std::move(offsets));

    QJsonArray actions;
    // Per mark (two findings may stand on one): the fixes of its mark without a partner, in
    // rank order, then "Не ошибка" for all its findings.
    QHash<QString, std::vector<const DocumentFinding*>> byKey;
    std::vector<const DocumentFinding*> firsts;
    // `firsts` keeps each key in the order it first appears, so the actions follow the findings'
    // order while findings that share a key form one group.
    for (const DocumentFinding* finding : placed) {
        std::vector<const DocumentFinding*>& same = byKey[finding->key];
        if (same.empty())
            firsts.push_back(finding);
        same.push_back(finding);
    }
    for (const DocumentFinding* finding : firsts) {
        QJsonArray all;
        for (const DocumentFinding* same : byKey[finding->key]) {
            const QJsonObject diagnostic = Diagnostic(*same, places);
            all.append(diagnostic);
            if (!same->exact)
                continue;
            // Only a finding's first fix can carry isPreferred, and only when it is marked
            // Preferred.
            bool first = true;
            for (const PartnerFix& fix : same->exact->Fixes) {
                const QJsonArray edit{TextEditJson(places, qsizetype(fix.Offset),
                                                   qsizetype(fix.Length),
                                                   QString::fromStdU16String(fix.Text))};
                QJsonObject action{{QStringLiteral("title"), FixTitle(fix, same->mark, places)},
                                   {QStringLiteral("kind"), QStringLiteral("quickfix")},
                                   {QStringLiteral("diagnostics"), QJsonArray{diagnostic}},
                                   {QStringLiteral("edit"), WorkspaceEdit(document.uri, edit)}};
                if (first && fix.Preferred)
                    action.insert(QStringLiteral("isPreferred"), true);
                first = false;
                actions.append(action);
            }
        }
        // The arguments are the URI and the key, which ExecuteCommand stores among the document's
        // not-errors.
        const QJsonObject command{
            {QStringLiteral("title"), QStringLiteral("Не ошибка")},
            {QStringLiteral("command"), kNotAnErrorCommand},
            {QStringLiteral("arguments"), QJsonArray{document.uri, finding->key}}};
        // One "Не ошибка" per key lists every finding of that key in `diagnostics`, since
        // suppression goes by key.
        actions.append(QJsonObject{{QStringLiteral("title"), QStringLiteral("Не ошибка")},
                                   {QStringLiteral("kind"), QStringLiteral("quickfix")},
                                   {QStringLiteral("diagnostics"), all},
                                   {QStringLiteral("command"), command}});
    }
    // No fix-all action is added when there is no confident edit, even if source.fixAll was asked
    // for; its title shows the number of edits.
    if (fixAll && !confident.Edits.empty()) {
        QJsonArray edits;
        for (const TextEdit& edit : confident.Edits)
            edits.append(TextEditJson(places, qsizetype(edit.Offset), qsizetype(edit.Length),
                                      QString::fromStdU16String(edit.Text)));
        actions.append(QJsonObject{
            {QStringLiteral("title"),
             QStringLiteral("Исправить все уверенные находки Morv (%1)").arg(edits.size())},
            {QStringLiteral("kind"), QStringLiteral("source.fixAll")},
            {QStringLiteral("edit"), WorkspaceEdit(document.uri, edits)}});
    }
    return actions;
}

}  // namespace morv::cli::lsp
