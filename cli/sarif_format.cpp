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

QJsonObject Rule(FindingKind kind) {
    return QJsonObject{{QStringLiteral("id"), KindName(kind)},
                       {QStringLiteral("shortDescription"), Text(KindDescription(kind))},
                       {QStringLiteral("defaultConfiguration"),
                        QJsonObject{{QStringLiteral("level"), QStringLiteral("warning")}}}};
}

}  // namespace

QByteArray SarifHead(const QString& workingDirectory) {
    QJsonArray rules;
    for (FindingKind kind : kFindingKinds)
        rules.append(Rule(kind));
    const QJsonObject tool{{QStringLiteral("driver"),
                            QJsonObject{{QStringLiteral("name"), QStringLiteral("morv-check")},
                                        {QStringLiteral("version"), QStringLiteral(MORV_VERSION)},
                                        {QStringLiteral("language"), QStringLiteral("ru-RU")},
                                        {QStringLiteral("rules"), rules}}}};
    QString root = QString::fromLatin1(QUrl::fromLocalFile(workingDirectory).toEncoded());
    if (!root.endsWith(u'/'))
        root += u'/';
    const QJsonObject baseIds{{kSourceRoot, QJsonObject{{QStringLiteral("uri"), root}}}};
    return QByteArray(
               "{\"$schema\":\"https://docs.oasis-open.org/sarif/sarif/v2.1.0/errata01/os/"
               "schemas/sarif-schema-2.1.0.json\",\"version\":\"2.1.0\",\"runs\":[{\"tool\":") +
           Compact(tool) + "," +
           "\"language\":\"ru-RU\",\"columnKind\":\"unicodeCodePoints\","
           "\"originalUriBaseIds\":" +
           Compact(baseIds) + ",\"results\":[";
}

QByteArray SarifResults(const QString& name, const CheckedText& checked) {
    const QJsonObject artifact = ArtifactLocation(name);
    QByteArray out;
    for (const Finding* finding : InTextOrder(checked)) {
        const qint64 line = qint64(finding->Place.Line);
        const qint64 column = qint64(finding->Place.Column);
        const QJsonObject region{{QStringLiteral("startLine"), line},
                                 {QStringLiteral("startColumn"), column},
                                 {QStringLiteral("endLine"), line},
                                 {QStringLiteral("endColumn"), column + 1},
                                 {QStringLiteral("snippet"), Text(QString(QChar(finding->Mark)))}};
        const QJsonObject location{{QStringLiteral("physicalLocation"),
                                    QJsonObject{{QStringLiteral("artifactLocation"), artifact},
                                                {QStringLiteral("region"), region}}}};
        const QJsonObject result{
            {QStringLiteral("ruleId"), KindName(finding->Kind)},
            {QStringLiteral("ruleIndex"), qint64(KindIndex(finding->Kind))},
            {QStringLiteral("level"), QStringLiteral("warning")},
            {QStringLiteral("message"),
             Text(FindingMessage(*finding, checked.ReportLines[finding->ReportLine]))},
            {QStringLiteral("locations"), QJsonArray{location}}};
        if (!out.isEmpty())
            out += ',';
        out += Compact(result);
    }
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
    QJsonObject invocation{{QStringLiteral("executionSuccessful"), errors.isEmpty()},
                           {QStringLiteral("exitCode"), exitStatus}};
    if (!notifications.isEmpty())
        invocation.insert(QStringLiteral("toolExecutionNotifications"), notifications);
    return "],\"invocations\":[" + Compact(invocation) + "]}]}\n";
}

}  // namespace morv::cli
