// When the X server goes away (the session ends without a session manager, the server dies, a
// remote connection drops), Qt ends the process with exit() from inside the event loop: the
// window is never closed and never destroyed. This hooks that exit, so that the window still
// writes its settings on the way out (MainWindow::EndWithoutDisplay). After a normal end the
// window is gone by the time exit() runs, and the hook does nothing.
#pragma once

namespace morv {

class MainWindow;

// For the program's one window; call once, after the window exists.
void EndWithWindowOnExit(MainWindow* window);

}  // namespace morv
