#include "ui/shell/display_loss.h"

#include <QPointer>
#include <cstdlib>

#include "ui/window/window.h"

namespace morv {
namespace {

QPointer<TForm1>& WindowToEnd() {
    static QPointer<TForm1> window;
    return window;
}

void EndWindowAtExit() {
    if (TForm1* window = WindowToEnd().data()) {
        window->EndWithoutDisplay();
    }
}

}  // namespace

void EndWithWindowOnExit(TForm1* window) {
    // The pointer's static first: exit() destroys statics and runs handlers in the reverse
    // order of their making, so the handler must be registered after it to find it alive.
    WindowToEnd() = window;
    [[maybe_unused]] static const bool registered = std::atexit(EndWindowAtExit) == 0;
}

}  // namespace morv
