#include "ui/shell/display_loss.h"

#include <QPointer>
#include <cstdlib>

#include "ui/window/window.h"

namespace morv {
namespace {

QPointer<MainWindow>& WindowToEnd() {
    static QPointer<MainWindow> window;
    return window;
}

void EndWindowAtExit() {
    if (MainWindow* window = WindowToEnd().data()) {
        window->EndWithoutDisplay();
    }
}

}  // namespace

void EndWithWindowOnExit(MainWindow* window) {
    // The pointer's static first: exit() destroys statics and runs handlers in the reverse
    // order of their making, so the handler must be registered after it to find it alive.
    WindowToEnd() = window;
    [[maybe_unused]] static const bool registered = std::atexit(EndWindowAtExit) == 0;
}

}  // namespace morv
