#include "ui/findings/source_edits.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

namespace morv {
namespace {

// Steps made here that undo can still reach, at most; older ones are told as Qt tells them.
constexpr std::size_t kRememberedSteps = 64;

}  // namespace

SourceEdits* SourceEdits::Of(QTextDocument* document) {
    if (auto* edits = document->findChild<SourceEdits*>(QString(), Qt::FindDirectChildrenOnly)) {
        return edits;
    }
    return new SourceEdits(document);
}

SourceEdits::SourceEdits(QTextDocument* document)
    : QObject(document), document_(document), undoCommands_(document->availableUndoSteps()) {
    connect(document_, &QTextDocument::contentsChange, this, &SourceEdits::DocumentChanged);
    connect(document_, &QTextDocument::undoCommandAdded, this, &SourceEdits::CommandAdded);
}

std::size_t SourceEdits::AsOneStep(const std::function<std::optional<Replacement>()>& next) {
    making_ = Step{};
    making_->before = document_->availableUndoSteps();
    QTextCursor cursor(document_);
    std::size_t made = 0;
    for (std::optional<Replacement> edit = next(); edit; edit = next()) {
        // Each edit a block of its own, joined to the one before: Qt then tells each edit as it
        // is made, and undo still takes them back together.
        if (made == 0) {
            cursor.beginEditBlock();
        } else {
            cursor.joinPreviousEditBlock();
        }
        cursor.setPosition(edit->position);
        cursor.setPosition(edit->position + edit->removed, QTextCursor::KeepAnchor);
        cursor.insertText(edit->text);
        cursor.endEditBlock();
        ++made;
    }
    Step step = std::move(*making_);
    making_.reset();
    if (made > 0) {
        step.after = document_->availableUndoSteps();
        undoCommands_ = step.after;
        steps_.push_back(std::move(step));
        if (steps_.size() > kRememberedSteps) {
            steps_.pop_front();
        }
    }
    return made;
}

bool SourceEdits::Matches(const Step& step, int position, int removed, int added, bool undo) {
    if ((added - removed) != (undo ? -step.netChange : step.netChange)) {
        return false;
    }
    // Qt's change runs from the first unit any of the edits touched.
    int first = step.edits.front().position;
    for (const TextEdit& edit : step.edits) {
        first = std::min(first, edit.position);
    }
    return position <= first;
}

void SourceEdits::DocumentChanged(int position, int removed, int added) {
    if (making_) {
        making_->edits.push_back({position, removed, added});
        making_->netChange += added - removed;
        emit Edited({position, removed, added});
        return;
    }
    const int before = undoCommands_;
    const int now = document_->availableUndoSteps();
    undoCommands_ = now;
    if (now == 0 && !document_->isRedoAvailable()) {
        steps_.clear();  // a text set anew: no step made here can come back
    }
    for (Step& step : steps_) {
        const bool undone = !step.undone && before == step.after && now == step.before;
        const bool redone = step.undone && before == step.before && now == step.after;
        if ((undone || redone) && step.edits.size() > 1 &&
            Matches(step, position, removed, added, undone)) {
            step.undone = undone;
            if (undone) {
                for (auto edit = step.edits.rbegin(); edit != step.edits.rend(); ++edit) {
                    emit Edited({edit->position, edit->added, edit->removed});
                }
            } else {
                for (const TextEdit& edit : step.edits) {
                    emit Edited(edit);
                }
            }
            return;
        }
        if (undone || redone) {
            step.undone = undone;  // told as Qt tells it, but still known to be undone or not
        }
    }
    emit Edited({position, removed, added});
}

// A new undo step clears what could be redone: the steps made here that were undone are gone.
void SourceEdits::CommandAdded() {
    if (making_ || document_->isRedoAvailable()) {
        return;
    }
    std::erase_if(steps_, [](const Step& step) { return step.undone; });
}

}  // namespace morv
