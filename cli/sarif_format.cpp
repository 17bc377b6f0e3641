/*
 * Builds a SARIF log as three byte pieces that the caller concatenates. SarifHead opens the run
 * with the rule list and the %SRCROOT% base. SarifResults gives one file's comma-joined results,
 * and the caller puts the commas between files. SarifTail closes the results array and adds the
 * invocation. The rule list holds each finding kind in kFindingKinds order with the no-partner
 * rule last, and each result's ruleIndex points at its rule's position in that list.
 */
#include "cli/sarif_format.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "cli/finding_kinds.h"
#include "cli/transcript_input.h"

namespace morv::cli {
namespace {

// The base id that relative names refer to; SarifHead maps it to the working directory.
const QString kSourceRoot = QStringLiteral("%SRCROOT%");

QByteArray Compact(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject Text(const QString& text) {
    return QJsonObject{{QStringLiteral("text"), text}};
}

// A file name as a URI: an absolute name as a file: URI, a relative one as a relative reference
// to the working directory (percent-encoded, so that no colon reads as a scheme); standard input
// has no URI, only a description.
QJsonObject ArtifactLocation(const QString& name) {
    if (IsStandardInput(name))
        return QJsonObject{
            {QStringLiteral("description"), Text(QStringLiteral("стандартный ввод"))}};
    if (QDir::isAbsolutePath(name)) {
        return QJsonObject{
            {QStringLiteral("uri"), QString::fromLatin1(QUrl::fromLocalFile(name).toEncoded())}};
    }
    return QJsonObject{
        {QStringLiteral("uri"), QString::fromLatin1(QUrl::toPercentEncoding(name, "/"))},
        {QStringLiteral("uriBaseId"), kSourceRoot}};
}

// Each rule has the default level warning, the same level every result carries.
QJsonObject Rule(const QString& id, const QString& description) {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("shortDescription"), Text(description)},
                       {QStringLiteral("defaultConfiguration"),
                        QJsonObject{{QStringLiteral("level"), QStringLiteral("warning")}}}};
}

}  // namespace

QByteArray SarifHead(const QString& workingDirectory) {
    QJsonArray rules;
    // Kinds go first in kFindingKinds order and the no-partner rule last, which is why exact
    // findings use kFindingKinds.size() as their rule index.
    for (FindingKind kind : kFindingKinds)
        rules.append(Rule(KindName(kind), KindDescription(kind)));
    rules.append(Rule(NoPartnerName(), NoPartnerDescription()));
    const QJsonObject tool{{QStringLiteral("driver"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("morv-check")},
                                        {QStringLiteral("version"), QStringLiteral(MORV_VERSION)},
                                        {QStringLiteral("language"), QStringLiteral("ru-RU")},
                                        {QStringLiteral("rules"), rules}}}};
    // The trailing slash matters: under URI resolution, a base without one would have its last
    // segment replaced by the relative name instead of extended.
    QString root = QString::fromLatin1(QUrl::fromLocalFile(workingDirectory).toEncoded());
    if (!root.endsWith(u'/'))
        root += u'/';
    const QJsonObject baseIds{{kSourceRoot, QJsonObject{{QStringLiteral("uri"), root}}}};
    // The JSON is left open after "results":[ so that file pieces can be streamed in; the first
    // bracket SarifTail writes closes this array.
    return QByteArray(
               "{\"$schema\":\"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/"
               "schemas/sarif-schema-2.1.0.json\",\"version\":\"2.1.0\",\"runs\":[{\"tool\":") +
           Compact(tool) + "," +
           "\"language\":\"ru-RU\",\"columnKind\":\"unicodeCodePoints\","
           "\"originalUriBaseIds\":" +
           Compact(baseIds) + ",\"results\":[";
}

namespace {

QJsonObject Region(const TextPlace& start, const TextPlace& end) {
    return QJsonObject{{QStringLiteral("startLine"), qint64(start.Line)},
                       {QStringLiteral("startColumn"), qint64(start.Column)},
                       {QStringLiteral("endLine"), qint64(end.Line)},
                       {QStringLiteral("endColumn"), qint64(end.Column)}};
}

QJsonObject MarkResult(const QJsonObject& artifact, const QString& ruleId, qint64 ruleIndex,
                       const QString& message, std::size_t line, std::size_t column,
                       char16_t mark) {
    QJsonObject region = Region({line, column, 0}, {line, column + 1, 0});
    // The snippet is the mark's single UTF-16 unit.
    region.insert(QStringLiteral("snippet"), Text(QString(QChar(mark))));
    const QJsonObject location{{QStringLiteral("physicalLocation"),
                                QJsonObject{{QStringLiteral("artifactLocation"), artifact},
                                            {QStringLiteral("region"), region}}}};
    return QJsonObject{{QStringLiteral("ruleId"), ruleId},
                       {QStringLiteral("ruleIndex"), ruleIndex},
                       {QStringLiteral("level"), QStringLiteral("warning")},
                       {QStringLiteral("message"), Text(message)},
                       {QStringLiteral("locations"), QJsonArray{location}}};
}

// A fix as SARIF has it: one change to the file, one replacement, and its rank's score.
QJsonObject Fix(const QJsonObject& artifact, const PlacedFix& fix) {
    const QJsonObject replacement{
        {QStringLiteral("deletedRegion"), Region(fix.Start, fix.End)},
        {QStringLiteral("insertedContent"),
         Text(QString::fromStdU16String(fix.Fix.Text))}};
    const QJsonObject change{{QStringLiteral("artifactLocation"), artifact},
                             {QStringLiteral("replacements"), QJsonArray{replacement}}};
    // The rank's score and whether the fix is preferred travel in the properties bag; the fixes
    // keep the order of placed.Fixes.
    return QJsonObject{{QStringLiteral("description"), Text(FixDescription(fix, false))},
                       {QStringLiteral("artifactChanges"), QJsonArray{change}},
                       {QStringLiteral("properties"),
                        QJsonObject{{QStringLiteral("score"), fix.Fix.Score},
                                    {QStringLiteral("preferred"), fix.Fix.Preferred}}}};
}

}  // namespace

QByteArray SarifResults(const QString& name, const CheckedText& checked, const ExactResult& exact) {
    const QJsonObject artifact = ArtifactLocation(name);
    const std::vector<const Finding*> counted = InTextOrder(checked);
    QByteArray out;
    // Commas go only between this file's results; joining files is left to the caller, so a file
    // without findings contributes nothing.
    auto append = [&out](const QJsonObject& result) {
        if (!out.isEmpty())
            out += ',';
        out += Compact(result);
    };
    // e walks exact.Findings, which must already be in offset order, alongside the count-based
    // findings in a two-way merge.
    std::size_t e = 0;
    auto appendExact = [&](const PlacedExactFinding& placed) {
        QJsonObject result = MarkResult(artifact, NoPartnerName(), qint64(kFindingKinds.size()),
                                        NoPartnerMessage(placed, false), placed.Place.Line,
                                        placed.Place.Column, placed.Finding.Mark);
        if (!placed.Fixes.empty()) {
            QJsonArray fixes;
            for (const PlacedFix& fix : placed.Fixes)
                fixes.append(Fix(artifact, fix));
            result.insert(QStringLiteral("fixes"), fixes);
        }
        append(result);
    };
    for (const Finding* finding : counted) {
        // The strict < puts a count-based finding before an exact one on the same offset.
        // Count-based findings at 5 and 9 with exact ones at 5 and 7 yield 5, 5 (exact), 7, 9.
        while (e < exact.Findings.size() && exact.Findings[e].Finding.Offset < finding->Offset)
            appendExact(exact.Findings[e++]);
        append(MarkResult(artifact, KindName(finding->Kind), qint64(KindIndex(finding->Kind)),
                          FindingMessage(*finding, checked.ReportLines[finding->ReportLine]),
                          finding->Place.Line, finding->Place.Column, finding->Mark));
    }
    // These are the exact findings after the last count-based one, or all of them when there are
    // no count-based findings.
    while (e < exact.Findings.size())
        appendExact(exact.Findings[e++]);
    return out;
}

QByteArray SarifTail(int exitStatus, const QList<SarifFileError>& errors) {
    QJsonArray notifications;
    for (const SarifFileError& error : errors) {
        const QJsonObject location{
            {QStringLiteral("physicalLocation"),
             QJsonObject{{QStringLiteral("artifactLocation"), ArtifactLocation(error.name)}}}};
        notifications.append(QJsonObject{{QStringLiteral("level"), QStringLiteral("error")},
                                         {QStringLiteral("message"), Text(error.error)},
                                         {QStringLiteral("locations"), QJsonArray{location}}});
    }
    // The run counts as successful only when every file could be read; the exit status is passed
    // through as given.
    QJsonObject invocation{{QStringLiteral("executionSuccessful"), errors.isEmpty()},
                           {QStringLiteral("exitCode"), exitStatus}};
    if (!notifications.isEmpty())
        invocation.insert(QStringLiteral("toolExecutionNotifications"), notifications);
    // Closes the results array, then the invocations array, the run, the runs array and the log
    // object, and ends with a newline.
    return "],\"invocations\":[" + Compact(invocation) + "]}]}\n";
}

}  // namespace morv::cli
