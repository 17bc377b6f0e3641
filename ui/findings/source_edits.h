// The edits of the source document, told one at a time to whatever follows them (the tables of
// findings).
//
// Qt tells the edits of one undo step as a single change over everything between the first and
// the last of them, and so it tells their undo and redo: three marks inserted far apart, undone
// together, look like one stretch of text replaced, and every finding in between would lose its
// mark. A step made here (AsOneStep) is remembered edit by edit, and when Qt tells its undo or
// its redo, the edits are told again one by one (undone in reverse order) in place of Qt's one
// change. Any other change is told as Qt tells it.
//
// One per document (Of), a child of the document.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "ui/findings/document_positions.h"

class QTextDocument;

namespace morv {

class SourceEdits : public QObject {
    Q_OBJECT
public:
    static SourceEdits* Of(QTextDocument* document);

    struct Replacement {
        int position = 0;
        int removed = 0;
        QString text;
    };
    // Makes the replacements `next` gives, one after the other until it gives none, one undo
    // step of the document; `next` is asked again after each replacement has been told.
    // Returns how many were made.
    std::size_t AsOneStep(const std::function<std::optional<Replacement>()>& next);

signals:
    void Edited(const morv::TextEdit& edit);

private:
    explicit SourceEdits(QTextDocument* document);
    void DocumentChanged(int position, int removed, int added);
    void CommandAdded();

    // Qt counts its undo stack in commands, several to a step: a step is known by the counts
    // before and after it.
    struct Step {
        int before = 0;
        int after = 0;
        std::vector<TextEdit> edits;
        int netChange = 0;  // units added less units removed
        bool undone = false;
    };
    // Whether Qt's change is the undo (or redo) of `step`, told as one.
    static bool Matches(const Step& step, int position, int removed, int added, bool undo);

    QTextDocument* document_;
    std::deque<Step> steps_;  // the latest few, oldest first
    std::optional<Step> making_;
    int undoCommands_ = 0;  // on the document's undo stack after the last change told
};

}  // namespace morv
