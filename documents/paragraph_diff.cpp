/*
 * Finds what two sequences share, for paragraphs and for the words of a changed stretch. Match
 * pairs equal items at both ends directly and hands only the middle to Search. Search is a Myers
 * greedy search: it stores its frontier after each step, then walks back through those stores to
 * recover the equal pairs. ChangedWords cuts both texts at WordBounds, matches the word slices and
 * turns each gap between consecutive pairs into a TextChange of character offsets.
 */
#include "documents/paragraph_diff.h"

#include <algorithm>
#include <functional>

namespace morv {
namespace {

constexpr int kMaxDifferences = 4000;  // its trace takes some 16 million numbers at most

using Equal = std::function<bool(int, int)>;

// Myers' greedy search over [o0, o1) x [n0, n1); appends the pairs of equal items on the
// way, or returns false when more than kMaxDifferences items differ.
bool Search(const Equal& equal, int o0, int o1, int n0, int n1,
            std::vector<std::pair<int, int>>& pairs) {
    const int n = o1 - o0;
    const int m = n1 - n0;
    const int most = std::min(n + m, kMaxDifferences);
    // v[shift + k] is the furthest x reached on diagonal k = x - y. k runs over -most..most and
    // both neighbours k-1 and k+1 are read, so 2*most+3 slots keep every index in range.
    std::vector<int> v(2 * static_cast<std::size_t>(most) + 3, 0);
    const int shift = most + 1;
    std::vector<std::vector<int>> trace;  // v[-d..d] after each step d
    int found = -1;
    for (int d = 0; d <= most && found < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            // Step down from diagonal k+1 (an item of the new side added) or right from k-1 (an
            // item of the old side dropped), whichever has reached further, then follow equal
            // items along the diagonal.
            int x = (k == -d || (k != d && v[shift + k - 1] < v[shift + k + 1]))
                        ? v[shift + k + 1]
                        : v[shift + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && equal(o0 + x, n0 + y))
                ++x, ++y;
            v[shift + k] = x;
            if (x >= n && y >= m) {
                found = d;
                break;
            }
        }
        trace.emplace_back(v.begin() + shift - d, v.begin() + shift + d + 1);
    }
    if (found < 0)
        return false;
    std::vector<std::pair<int, int>> backwards;
    int x = n;
    int y = m;
    for (int d = found; d > 0; --d) {
        const std::vector<int>& before = trace[d - 1];  // indices -(d-1)..d-1
        auto at = [&](int k) { return before[k + d - 1]; };
        const int k = x - y;
        // The walk back repeats the forward choice on the stored frontier to learn which diagonal
        // step d came from; the diagonal run after that step, from middleX up to x, is all equal
        // pairs.
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int previousK = down ? k + 1 : k - 1;
        const int previousX = at(previousK);
        const int middleX = down ? previousX : previousX + 1;
        while (x > middleX) {
            backwards.emplace_back(o0 + x - 1, n0 + y - 1);
            --x, --y;
        }
        x = previousX;
        y = previousX - previousK;
    }
    // What is left is the run of equal items from (0,0) before the first difference.
    while (x > 0 && y > 0) {
        backwards.emplace_back(o0 + x - 1, n0 + y - 1);
        --x, --y;
    }
    pairs.insert(pairs.end(), backwards.rbegin(), backwards.rend());
    return true;
}

// Equal items at both ends are paired directly; the search looks only at the middle.
std::vector<std::pair<int, int>> Match(int oldCount, int newCount, const Equal& equal) {
    std::vector<std::pair<int, int>> pairs;
    int head = 0;
    while (head < oldCount && head < newCount && equal(head, head)) {
        pairs.emplace_back(head, head);
        ++head;
    }
    int tail = 0;
    while (tail < oldCount - head && tail < newCount - head &&
           equal(oldCount - 1 - tail, newCount - 1 - tail)) {
        ++tail;
    }
    // A false result adds nothing, so the whole middle stays unpaired and reads as one changed
    // stretch.
    Search(equal, head, oldCount - tail, head, newCount - tail, pairs);
    for (int i = tail; i > 0; --i)
        pairs.emplace_back(oldCount - i, newCount - i);
    return pairs;
}

// Start offsets of the words and other characters, and the text's end.
std::vector<qsizetype> WordBounds(QStringView text) {
    // For "ab, c" the bounds are 0, 2, 3, 4, 5: the items "ab", ",", " ", "c", then the end.
    std::vector<qsizetype> bounds;
    for (qsizetype i = 0; i < text.size();) {
        bounds.push_back(i);
        if (text[i].isLetterOrNumber()) {
            while (i < text.size() && text[i].isLetterOrNumber())
                ++i;
        } else {
            // A surrogate pair counts as one character and is never split between two items.
            i += text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        }
    }
    bounds.push_back(text.size());
    return bounds;
}

}  // namespace

std::vector<std::pair<int, int>> MatchParagraphs(const QStringList& old, const QStringList& now) {
    return Match(static_cast<int>(old.size()), static_cast<int>(now.size()),
                 [&](int i, int j) { return old[i] == now[j]; });
}

std::vector<TextChange> ChangedWords(QStringView old, QStringView now) {
    const std::vector<qsizetype> a = WordBounds(old);
    const std::vector<qsizetype> b = WordBounds(now);
    auto word = [](QStringView text, const std::vector<qsizetype>& bounds, int i) {
        return text.sliced(bounds[i], bounds[i + 1] - bounds[i]);
    };
    const int oldCount = static_cast<int>(a.size()) - 1;
    const int newCount = static_cast<int>(b.size()) - 1;
    std::vector<std::pair<int, int>> pairs =
        Match(oldCount, newCount, [&](int i, int j) { return word(old, a, i) == word(now, b, j); });
    pairs.emplace_back(oldCount, newCount);  // the end, as a last pair
    std::vector<TextChange> changes;
    int i = 0;
    int j = 0;
    // For "a b" against "a c", "a" and " " pair as (0,0) and (1,1), and the end adds (3,3). The
    // gap before it gives one change {2, 3, 2, 3}, which covers "b" and "c".
    for (const auto& [pi, pj] : pairs) {
        if (pi > i || pj > j)
            changes.push_back({a[i], a[pi], b[j], b[pj]});
        i = pi + 1;
        j = pj + 1;
    }
    return changes;
}

}  // namespace morv
