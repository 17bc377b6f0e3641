// A run's notices ("Количество равное «». Все правильно.") without modal boxes, for those who
// would rather not press a key for each: "Сообщения без окон" in the source pane's menu, kept
// in Morv.ini as [Notices] WithoutBoxes, off unless chosen. When it is on, each notice goes
// into a note in the status bar after the run's earlier ones, and the screen reader hears them
// all, in order, with the run's outcome. The note stays until the next run or another text.
#pragma once

#include <QObject>
#include <QStringList>

class QAction;
class QLabel;
class QStatusBar;

namespace morv {

class BoxlessNotices : public QObject {
    Q_OBJECT
public:
    BoxlessNotices(QStatusBar* statusBar, QObject* parent);

    // The choice, checkable, for a menu.
    QAction* Option() const { return option_; }
    bool On() const;
    void SetOn(bool on);

    // A run starts: the last run's notices go.
    void BeginRun();
    // One more notice of the run under way.
    void Add(const QString& text);
    // No run to speak of any more (another text).
    void Clear() { BeginRun(); }

    // The run's notices one after another, as they came; empty when there were none.
    QString Spoken() const;
    QLabel* Note() const { return note_; }

private:
    QAction* option_;
    QLabel* note_;
    QStringList notices_;
};

}  // namespace morv
