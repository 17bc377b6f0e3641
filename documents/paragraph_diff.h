// What two versions of a text have in common: a shortest edit script (Myers' greedy search)
// over paragraphs, and over the words of a changed stretch.
#pragma once

#include <QStringList>
#include <utility>
#include <vector>

namespace morv {

// Pairs (old index, new index) of equal paragraphs kept, both indices increasing. When the
// texts differ in more than a few thousand paragraphs, only the equal ones at both ends are
// paired: the rest is taken as one changed stretch.
std::vector<std::pair<int, int>> MatchParagraphs(const QStringList& old, const QStringList& now);

// A changed stretch of text, in offsets of the old text and of the new one.
struct TextChange {
    qsizetype oldStart;
    qsizetype oldEnd;
    qsizetype newStart;
    qsizetype newEnd;
};

// The changes that make `now` of `old`, word by word (a word is a run of letters and digits;
// every other character stands alone), in order. Texts too different for that give one change
// between their common start and end.
std::vector<TextChange> ChangedWords(QStringView old, QStringView now);

}  // namespace morv
