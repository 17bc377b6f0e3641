/*
 * Turns one file's results, the count-based CheckedText and the no-partner ExactResult, into the
 * command line's output forms: GNU warning lines, the report text, a report header, and JSON
 * objects. The byte forms are UTF-8. The JSON objects are serialized by the caller.
 */
#include "cli/output_formats.h"

#include <QJsonArray>

#include "checks/pane_text.h"
#include "cli/finding_kinds.h"

namespace morv::cli {
namespace {

// Copies the UTF-16 units into a QString.
QString ToQ(std::u16string_view units) {
    return QStringView(units.data(), qsizetype(units.size())).toString();
}

// A zero mark yields an empty string, so JSON gets "" and never a NUL character.
QString MarkText(char16_t mark) {
    return mark == u'\0' ? QString() : QString(QChar(mark));
}

}  // namespace

// Writes one "name:line:column: warning: message" line per finding, with the display column as the
// column. Count-based findings come first, in the order InTextOrder gives, then the exact findings
// in list order, then the notes.
QByteArray GnuFormat(const QString& name, const CheckedText& checked, const ExactResult& exact) {
    QString out;
    // Each message is built from the finding together with its report line.
    for (const Finding* finding : InTextOrder(checked)) {
        out += name + u':' + QString::number(finding->Place.Line) + u':' +
               QString::number(finding->DisplayColumn) + QStringLiteral(": warning: ") +
               FindingMessage(*finding, checked.ReportLines[finding->ReportLine]) + u'\n';
    }
    for (const PlacedExactFinding& finding : exact.Findings) {
        out += name + u':' + QString::number(finding.Place.Line) + u':' +
               QString::number(finding.Place.DisplayColumn) + QStringLiteral(": warning: ") +
               NoPartnerMessage(finding, true) + u'\n';
    }
    // A status note is written only when there is a status, passed through OnOneLine.
    if (!checked.Status.empty()) {
        out += name + QStringLiteral(": note: ") + OnOneLine(checked.Status) + u'\n';
    }
    // The set-aside note is left out when all three counts are zero; the chained arg calls fill
    // %1, %2 and %3 in that order.
    if (exact.SetAside.Total() > 0) {
        out += name +
               QStringLiteral(": note: не искали пары: маркеров списка %1, смайликов %2, "
                              "апострофов %3\n")
                   .arg(exact.SetAside.ListMarkers)
                   .arg(exact.SetAside.Emoticons)
                   .arg(exact.SetAside.Apostrophes);
    }
    return out.toUtf8();
}

// Joins the report lines with LF, passes them through WithPaneBreaks, and turns any CR LF back
// into LF. The status line follows, then each notice on its own line.
QByteArray ReportFormat(const CheckedText& checked) {
    std::u16string lines;
    for (const std::u16string& line : checked.ReportLines) {
        lines += line;
        lines += u'\n';
    }
    // The pane's paragraphs, then its last, empty one.
    QString out = ToQ(WithPaneBreaks(lines));
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out += u'\n';
    out += ToQ(checked.Status) + u'\n';
    for (const std::u16string& notice : checked.Notices)
        out += ToQ(notice) + u'\n';
    return out.toUtf8();
}

// main writes this before each file's report only when several files are given.
QByteArray ReportHeader(const QString& name) {
    return (QStringLiteral("==> ") + name + QStringLiteral(" <==\n")).toUtf8();
}

// The findings array holds the count-based findings in checked.Findings order (not text order, as
// in GNU), followed by the exact findings. The set-aside counts are always present, even when they
// are zero.
QJsonObject JsonFormat(const QString& name, const CheckedText& checked, const ExactResult& exact) {
    QJsonArray counts;
    for (const PairCount& count : checked.Counts) {
        counts.append(QJsonObject{{QStringLiteral("open"), MarkText(count.Open)},
                                  {QStringLiteral("close"), MarkText(count.Close)},
                                  {QStringLiteral("opening"), qint64(count.OpenCount)},
                                  {QStringLiteral("closing"), qint64(count.CloseCount)}});
    }
    QJsonArray findings;
    for (const Finding& finding : checked.Findings) {
        QJsonObject entry{
            {QStringLiteral("kind"), KindName(finding.Kind)},
            {QStringLiteral("mark"), MarkText(finding.Mark)},
            {QStringLiteral("offset"), qint64(finding.Offset)},
            {QStringLiteral("line"), qint64(finding.Place.Line)},
            {QStringLiteral("column"), qint64(finding.Place.Column)},
            {QStringLiteral("display-column"), qint64(finding.DisplayColumn)},
            {QStringLiteral("excerpt"), ToQ(checked.ReportLines[finding.ReportLine])}};
        // Only a repeated speaker carries the speaker's text.
        if (finding.Kind == FindingKind::RepeatedSpeaker)
            entry.insert(QStringLiteral("speaker"), ToQ(finding.Speaker));
        findings.append(entry);
    }
    for (const PlacedExactFinding& placed : exact.Findings) {
        const ExactFinding& finding = placed.Finding;
        QJsonArray suggestions;
        // Each suggestion gets its offset and start place. An insertion adds the text to insert,
        // and a deletion adds its length and end place.
        for (const PlacedFix& fix : placed.Fixes) {
            const bool insert = fix.Fix.What == PartnerFix::Action::Insert;
            QJsonObject suggestion{
                {QStringLiteral("action"), insert ? QStringLiteral("insert") : QStringLiteral("delete")},
                {QStringLiteral("offset"), qint64(fix.Fix.Offset)},
                {QStringLiteral("line"), qint64(fix.Start.Line)},
                {QStringLiteral("column"), qint64(fix.Start.Column)},
                {QStringLiteral("score"), fix.Fix.Score},
                {QStringLiteral("preferred"), fix.Fix.Preferred}};
            if (insert) {
                suggestion.insert(QStringLiteral("text"), ToQ(fix.Fix.Text));
            } else {
                suggestion.insert(QStringLiteral("length"), qint64(fix.Fix.Length));
                suggestion.insert(QStringLiteral("end-line"), qint64(fix.End.Line));
                suggestion.insert(QStringLiteral("end-column"), qint64(fix.End.Column));
            }
            suggestions.append(suggestion);
        }
        // "pair" joins the two marks, e.g. « and » give "«»". If one mark is zero, the string
        // holds only the other.
        findings.append(QJsonObject{
            {QStringLiteral("kind"), NoPartnerName()},
            {QStringLiteral("mark"), MarkText(finding.Mark)},
            {QStringLiteral("pair"), MarkText(finding.Open) + MarkText(finding.Close)},
            {QStringLiteral("offset"), qint64(finding.Offset)},
            {QStringLiteral("line"), qint64(placed.Place.Line)},
            {QStringLiteral("column"), qint64(placed.Place.Column)},
            {QStringLiteral("display-column"), qint64(placed.Place.DisplayColumn)},
            {QStringLiteral("excerpt"), ToQ(placed.Excerpt)},
            {QStringLiteral("key"), ToQ(finding.Key)},
            {QStringLiteral("suggestions"), suggestions}});
    }
    QJsonArray notices;
    for (const std::u16string& notice : checked.Notices)
        notices.append(ToQ(notice));
    return QJsonObject{{QStringLiteral("file"), name},
                       {QStringLiteral("counts"), counts},
                       {QStringLiteral("findings"), findings},
                       {QStringLiteral("status"), ToQ(checked.Status)},
                       {QStringLiteral("notices"), notices},
                       {QStringLiteral("set-aside"),
                        QJsonObject{
                            {QStringLiteral("list-markers"), qint64(exact.SetAside.ListMarkers)},
                            {QStringLiteral("emoticons"), qint64(exact.SetAside.Emoticons)},
                            {QStringLiteral("apostrophes"), qint64(exact.SetAside.Apostrophes)}}}};
}

// The whole entry for a file that could not be read; main's Trouble writes it in compact form.
QJsonObject JsonError(const QString& name, const QString& error) {
    return QJsonObject{{QStringLiteral("file"), name}, {QStringLiteral("error"), error}};
}

}  // namespace morv::cli
