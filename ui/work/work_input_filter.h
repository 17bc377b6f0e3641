// What the window's input does while work is under way: Escape pressed anywhere in the window
// stops the work, and during work that must not be interrupted half-way (opening, saving) all
// other input aimed at the window is dropped too: keys, clicks, the wheel and drops, so that
// nothing can start another command or edit the pane meanwhile. Other windows (a notice box
// the work shows) take their input as usual.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace morv {

enum class WorkInput {
    kEscapeStops,         // the window takes its input; Escape stops the work
    kEscapeStopsNoInput,  // the window takes no input; Escape stops the work
};

class WorkInputFilter : public QObject {
    Q_OBJECT
public:
    // Watches `window`'s input while Active; `stop` is called for Escape.
    WorkInputFilter(QWidget* window, WorkInput input, std::function<void()> stop);
    ~WorkInputFilter() override;

    void Activate();
    void Deactivate();
    bool Active() const { return active_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
    WorkInput input_;
    std::function<void()> stop_;
    bool active_ = false;
};

}  // namespace morv
