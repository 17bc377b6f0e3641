/*
 * Builds a unified diff in one pass over both sides. Each side is split into line views that point
 * into the caller's byte arrays, and the lines that differ are found as a list of changes. Changes
 * whose context windows meet are grouped into hunks, and each hunk's header and lines are then
 * written. When both sides have as many lines, every differing line is a one-line change;
 * otherwise one change spans everything between the common head and the common tail.
 */
#include "cli/unified_diff.h"

#include <QByteArrayView>
#include <algorithm>
#include <vector>

namespace morv::cli {
namespace {

// Each view keeps its LF, so the last view lacks one only when the bytes do not end in LF: "a\nb"
// gives "a\n" and "b". Empty bytes give no lines at all.
std::vector<QByteArrayView> Lines(const QByteArray& bytes) {
    std::vector<QByteArrayView> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf('\n', start);
        const qsizetype next = end < 0 ? bytes.size() : end + 1;
        lines.emplace_back(bytes.constData() + start, next - start);
        start = next;
    }
    return lines;
}

// Bytes 0x80 and above count as plain, so a UTF-8 name is written unquoted unless it also holds a
// blank, a quote, a backslash, a control byte or DEL.
QByteArray QuotedName(const QByteArray& name) {
    const bool plain = std::none_of(name.begin(), name.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u <= ' ' || c == '"' || c == '\\' || u == 0x7F;
    });
    if (plain)
        return name;
    QByteArray quoted = "\"";
    for (char c : name) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\t':
                quoted += "\\t";
                break;
            case '\n':
                quoted += "\\n";
                break;
            default:
                // Other control bytes and DEL become three octal digits: 0x1B (27) gives 27>>6 =
                // 0, (27>>3)&7 = 3 and 27&7 = 3, so "\033".
                if (static_cast<unsigned char>(c) < ' ' || c == 0x7F) {
                    const auto u = static_cast<unsigned char>(c);
                    quoted += '\\';
                    quoted += char('0' + (u >> 6));
                    quoted += char('0' + ((u >> 3) & 7));
                    quoted += char('0' + (u & 7));
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + '"';
}

// The marker goes on a line of its own after a line that has no LF, so a diff line never runs into
// the next one.
void AppendLine(QByteArray& out, char sign, QByteArrayView line) {
    out += sign;
    out += line;
    if (!line.endsWith('\n'))
        out += "\n\\ No newline at end of file\n";
}

// "start,count" as a hunk header has it: a range of no lines is named by the line before it.
QByteArray Range(std::size_t first, std::size_t count) {
    // Hunk lines count from 1: Range(4, 2) gives "5,2", while Range(4, 0) gives "4,0".
    return QByteArray::number(qulonglong(count == 0 ? first : first + 1)) + ',' +
           QByteArray::number(qulonglong(count));
}

}  // namespace

QByteArray UnifiedDiff(const QByteArray& name, const QByteArray& before, const QByteArray& after) {
    // Equal sides, two empty files included, give an empty diff and no header.
    if (before == after)
        return {};
    const std::vector<QByteArrayView> old = Lines(before);
    const std::vector<QByteArrayView> now = Lines(after);
    // The lines that differ. Fixes add or remove marks, never line ends, so both sides usually
    // have as many lines and are compared line by line; otherwise the lines between the common
    // beginning and the common end are one change.
    struct Change {
        std::size_t oldFirst, oldCount, newFirst, newCount;
    };
    std::vector<Change> changes;
    if (old.size() == now.size()) {
        for (std::size_t i = 0; i < old.size(); ++i) {
            if (old[i] != now[i])
                changes.push_back({i, 1, i, 1});
        }
    } else {
        std::size_t head = 0;
        while (head < old.size() && head < now.size() && old[head] == now[head])
            ++head;
        std::size_t tail = 0;
        // Tail is bounded by what head left on each side, so the two never overlap. With old "a b
        // c" and new "a c": head is 1, tail is 1, and the change is {1, 1, 1, 0}.
        while (tail < old.size() - head && tail < now.size() - head &&
               old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
            ++tail;
        changes.push_back({head, old.size() - head - tail, head, now.size() - head - tail});
    }

    QByteArray out = "--- " + QuotedName(name) + "\n+++ " + QuotedName(name) + '\n';
    const std::size_t context = kDiffContext;
    std::size_t c = 0;
    while (c < changes.size()) {
        // A hunk: changes whose contexts meet, with the context around them.
        std::size_t last = c;
        while (last + 1 < changes.size() &&
               changes[last + 1].oldFirst <=
                   changes[last].oldFirst + changes[last].oldCount + 2 * context)
            ++last;
        const std::size_t oldStart = changes[c].oldFirst - std::min(context, changes[c].oldFirst);
        const std::size_t newStart = changes[c].newFirst - (changes[c].oldFirst - oldStart);
        const std::size_t oldEnd =
            std::min(old.size(), changes[last].oldFirst + changes[last].oldCount + context);
        // The trailing context has as many lines on the new side as on the old, counted from where
        // the last change ends on each side.
        const std::size_t newEnd = changes[last].newFirst + changes[last].newCount +
                                   (oldEnd - changes[last].oldFirst - changes[last].oldCount);
        out += "@@ -" + Range(oldStart, oldEnd - oldStart) + " +" +
               Range(newStart, newEnd - newStart) + " @@\n";
        std::size_t o = oldStart;
        for (std::size_t k = c; k <= last; ++k) {
            const Change& change = changes[k];
            for (; o < change.oldFirst; ++o)
                AppendLine(out, ' ', old[o]);
            for (std::size_t i = 0; i < change.oldCount; ++i)
                AppendLine(out, '-', old[change.oldFirst + i]);
            for (std::size_t i = 0; i < change.newCount; ++i)
                AppendLine(out, '+', now[change.newFirst + i]);
            // Resumes after the removed old lines, so the next context or change starts past them.
            o = change.oldFirst + change.oldCount;
        }
        for (; o < oldEnd; ++o)
            AppendLine(out, ' ', old[o]);
        c = last + 1;
    }
    return out;
}

}  // namespace morv::cli
