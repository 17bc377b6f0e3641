"""Opens a file with Ctrl+O after a check run, with a screen reader's listeners on the bus.

Run inside an X server and a D-Bus session (run_focus_walk.sh sets both up). The program starts
with a text full of findings, whose marks stand highlighted in view after the run; the file
opened over it replaces that text and its highlights. The program must show the new file and
end normally when asked to: replacing the highlights while the pane is emptied once left the
text document with pointers to freed memory, which the filling wrote through until the heap
broke. Exits 0 when all holds, 1 otherwise.
"""
import os
import subprocess
import sys
import time

from focus_walk import (TITLE, check, dismiss_notices, failures, find_window, key,
                        run_beside_registry, start_desktop, start_program, take_events,
                        take_notifications)

# Lines with more "(" than ")": each surplus mark is a finding, highlighted in the source pane.
FIRST_TEXT = "\n".join(f"({i} " + "(" * 60 for i in range(40))
# Enough lines that the pane is filled in many steps.
SECOND_TEXT = "\n".join(f"Реплика {i} (с парой) «и кавычками»." for i in range(5000))


def caption(path):
    return f"{os.path.basename(path)} — {TITLE}"


def walk(morv, first, second):
    window = find_window(20, caption(first))
    check(window is not None, "the window with the first file never became active")
    if window is None:
        return
    take_events(0.5)
    # From the source pane back to the Start button, and a run.
    key("shift+Tab")
    take_events(0.5)
    key("space")
    notices = dismiss_notices(caption(first))
    shown = take_notifications(1, 10)
    check(len(shown) == 1 and shown[0].startswith("Проверка закончена"),
          f"the run's outcome was not one notification: {shown}")
    print(f"ok run: {notices} notices, outcome {shown}", flush=True)

    key("ctrl+o")
    events = take_events(0.5, until_one=5)
    check(any(e.get("window") == "Открыть" for e in events),
          f"Ctrl+O opened no file dialog: {events}")
    subprocess.run(["xdotool", "type", "--delay", "10", second], check=True)
    take_events(0.3)
    key("Return")
    # The window's caption names the file it shows (the title bar's, as the window manager
    # reads it).
    shown = ""
    end = time.time() + 20
    while time.time() < end and morv.poll() is None and shown != caption(second):
        time.sleep(0.2)
        shown = subprocess.run(["xdotool", "getactivewindow", "getwindowname"],
                               capture_output=True, text=True).stdout.strip()
    # Whatever the open broke shows as the program goes on, or ends.
    time.sleep(1)
    check(morv.poll() is None, f"the program ended during the open: {morv.returncode}")
    check(shown == caption(second), f"the window does not show the second file: {shown!r}")
    print(f"ok open: {shown!r}", flush=True)


def main():
    program = sys.argv[1]
    folder = os.path.dirname(os.path.abspath(program))
    first = os.path.join(folder, "first.txt")
    second = os.path.join(folder, "second.txt")
    for path, text in ((first, FIRST_TEXT), (second, SECOND_TEXT)):
        with open(path, "w", encoding="utf-8") as file:
            file.write(text)
    helpers = start_desktop()
    morv = start_program([program, first])

    run_beside_registry(lambda: walk(morv, first, second))
    if morv.poll() is None:
        morv.terminate()
    try:
        status = morv.wait(10)
    except subprocess.TimeoutExpired:
        morv.kill()
        status = morv.wait()
    check(status == 0, f"the program ended with {status}")
    for helper in reversed(helpers):
        helper.terminate()
    print("open after a run: passed" if not failures
          else f"open after a run: {len(failures)} failures", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
