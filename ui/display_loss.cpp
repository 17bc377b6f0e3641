/*
 * When the process exits through std::atexit, the window last handed over is ended without its
 * display; the exit handler is registered only once.
 */
#include "ui/display_loss.h"

#include <QPointer>
#include <cstdlib>

#include "ui/window.h"

namespace morv {
namespace {

QPointer<TForm1>& WindowToEnd() {
    // A QPointer becomes null if the window is deleted first, so the exit handler then does
    // nothing.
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
    static const bool registered = std::atexit(EndWindowAtExit) == 0;
    if (registered) {
        WindowToEnd() = window;
    }
}

}  // namespace morv
