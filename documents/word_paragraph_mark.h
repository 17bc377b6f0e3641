// A Word paragraph's properties (w:pPr) as the in-place writer copies and moves them.
//
// Some of them belong to the paragraph mark, the character that ends the paragraph, rather than
// to the paragraph: the mark's tracked insertion or deletion (w:ins, w:del, w:moveFrom, w:moveTo
// in the mark's run properties; a deleted mark makes the paragraph run on into the next one)
// and a section break (w:sectPr). When a paragraph is split, its mark stays at the end of the
// last part and the new marks carry neither; when two are joined, the joined paragraph ends at
// the second one's mark.
//
// Word also wants every revision number (w:id of a tracked change) to be unique in a part, so a
// copy of properties or of a run gets numbers of its own.
#pragma once

#include <QString>
#include <vector>

namespace morv {

struct ParagraphMarkParts {
    QString properties;              // the w:pPr without the two below; empty when none
    std::vector<QString> revisions;  // the mark's w:ins, w:del, w:moveFrom, w:moveTo, as written
    QString section;                 // the w:sectPr, as written; empty when none
    bool IsEmpty() const { return revisions.empty() && section.isEmpty(); }
};

// `properties`: a whole w:pPr element as written, or empty.
ParagraphMarkParts SplitParagraphMark(const QString& properties);

// A w:pPr from `properties` (as SplitParagraphMark gives it, or empty) with the mark's revisions
// (in Word's order: insertion, deletion, move from, move to) and section added; empty when all
// of them are. `prefix`: WordprocessingML's, with its colon ("w:").
QString WithParagraphMark(const QString& properties, const QString& prefix,
                          const std::vector<QString>& revisions, const QString& section = {});

// `xml` with every `prefix`id attribute given the next number of `nextId`.
QString WithFreshRevisionIds(const QString& xml, const QString& prefix, int& nextId);

}  // namespace morv
