"""Tabs through Morv's window on a real accessibility bus, as a screen reader hears it.

Run inside an X server and a D-Bus session (run_focus_walk.sh sets both up). Starts the AT-SPI
bus, a window manager and the program, then presses Tab with synthetic keys and checks that
each press gives exactly one focus event, from a control of an active window, naming the
control the tab order reaches. Then it starts two check runs and checks that the status line
tells of its text after each of them, and that each run's outcome appears once as a
notification, the object Orca speaks as it shows; so does a jump to a finding (F8), and
a jump to a finding whose mark was typed over the notice that the text has changed. Between
the runs and the jumps, Shift+Tab goes back through the list of marks without a partner, each
control heard once by its name, from the active window. Last, Enter on the help link opens
the help window (run_focus_walk.sh leaves no browser to open it). Exits 0 when all holds, 1
otherwise.
"""
import os
import subprocess
import sys
import threading
import time

import pyatspi
from gi.repository import GLib

# Heard on each Tab from the source pane: (role, name), in the window's tab order. A field tied
# to a label is heard by the label.
TAB_ORDER = [
    ("push button", "Очистить"),
    ("push button", "Вставить"),
    ("check box", "«»"),
    ("spin button", "Количество символов:"),
    ("check box", "()"),
    ("check box", '""'),
    ("spin button", "Кегль шрифта:"),
    ("check box", "другое"),
    ("text", "Своя пара"),
    ("check box", "Чередование:"),
    ("spin button", "Пропуск в начале абзаца"),
    ("combo box", "Разделитель"),
    ("text", "Результат проверки"),
    ("link", "Справка"),
    ("push button", "НАЧАЛИ"),
    ("text", "Исходный текст"),
]
# Heard on each Shift+Tab from the Start button after a run that found marks without a partner.
LIST_ORDER_BACKWARDS = [
    ("link", "Справка"),
    ("push button", "Не ошибка"),
    ("push button", "Исправить"),
    ("tree", "Знаки без пары"),
    ("push button", "Скрытые…"),
    ("push button", "Исправить все уверенные…"),
    ("text", "Результат проверки"),
]
# The spin fields' numbers with a fresh settings file: (value, minimum, maximum).
SPIN_NUMBERS = {
    "Кегль шрифта:": (8, 0, 100),
    "Количество символов:": (10, 0, 1000),
    "Пропуск в начале абзаца": (0, 0, 1000),
}
TITLE = "Находим недостающие кавычки"
HELP_TITLE = "Morv — справка"
STALE_NOTICE = "Текст изменён после проверки — запустите проверку снова"
# A text the run finds something in, typed into the source pane with synthetic keys.
SOURCE_TEXT = "a (b (c"

lock = threading.Lock()
focus_events = []
status_texts = []  # what the status line said, by text or name change events
notifications = []  # the names of notifications as they appeared
failures = []


def heard_name(acc):
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            return relation.getTarget(0).name
    return acc.name


def window_of(acc):
    while acc is not None and acc.getRoleName() not in ("frame", "window", "dialog", "alert"):
        acc = acc.parent
    return acc


def in_status_bar(acc):
    while acc is not None:
        if acc.getRoleName() == "status bar":
            return True
        acc = acc.parent
    return False


def on_focus(event):
    if event.detail1 != 1:
        return
    try:
        source = event.source
        window = window_of(source)
        record = {
            "role": source.getRoleName(),
            "heard": heard_name(source),
            "window": window.name if window is not None else None,
            "window_role": window.getRoleName() if window is not None else None,
            "active": window is not None and window.getState().contains(pyatspi.STATE_ACTIVE),
            "numbers": None,
        }
        if record["role"] == "spin button":
            value = source.queryValue()
            record["numbers"] = (
                round(value.currentValue),
                round(value.minimumValue),
                round(value.maximumValue),
            )
    except Exception as error:  # a dead object: keep the fact, not the trace
        record = {"error": str(error)}
    with lock:
        focus_events.append(record)


def on_status(event):
    try:
        if not in_status_bar(event.source):
            return
        text = event.any_data if event.type.startswith("object:text-changed") else event.source.name
        if text:
            with lock:
                status_texts.append(str(text))
    except Exception:
        pass


def on_showing(event):
    try:
        if event.detail1 == 1 and event.source.getRoleName() == "notification":
            with lock:
                notifications.append(event.source.name)
    except Exception:
        pass


def take_notifications(count, wait):
    """The notifications shown from now on, once `count` of them have come (or `wait` seconds
    have passed), and half a second more for any that should not have come."""
    end = time.time() + wait
    while time.time() < end:
        with lock:
            if len(notifications) >= count:
                break
        time.sleep(0.05)
    time.sleep(0.5)
    with lock:
        taken = list(notifications)
        notifications.clear()
    return taken


def take_events(wait, until_one=0.0):
    """The focus events of the next `wait` seconds; on a busy machine it waits up to
    `until_one` seconds for the first one, then `wait` more for any that follow it."""
    end = time.time() + until_one
    while time.time() < end:
        with lock:
            if focus_events:
                break
        time.sleep(0.05)
    time.sleep(wait)
    with lock:
        taken = list(focus_events)
        focus_events.clear()
    return taken


def key(name):
    subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)


def describe_desktop():
    """What the registry shows, for a failure message."""
    seen = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for child in app:
            if child is not None:
                states = [pyatspi.stateToString(s) for s in child.getState().getStates()]
                seen.append(f"{app.name}: {child.getRoleName()} '{child.name}' {states}")
    return seen


def find_window(timeout, title=TITLE):
    end = time.time() + timeout
    # The window manager may leave a window it maps at start-up without the focus (it goes by
    # when the user last acted); after a while the window is activated as a click would.
    activate_at = time.time() + 3
    while time.time() < end:
        if activate_at and time.time() > activate_at:
            activate_at = None
            subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title,
                            "windowactivate"], capture_output=True)
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is None:
                continue
            for child in app:
                if child is not None and child.name == title:
                    child.clearCache()  # states already read may be stale
                    if child.getState().contains(pyatspi.STATE_ACTIVE):
                        return child
        time.sleep(0.2)
    return None


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAIL: " + message, flush=True)


def dismiss_notices(title=TITLE):
    """Closes the equal-count notices of a run with Enter; returns how many there were."""
    closed = 0
    for _ in range(12):
        events = take_events(0.4, until_one=3)
        alerts = [e for e in events if e.get("window_role") in ("alert", "dialog")]
        if not alerts:
            if closed and any(e.get("window") == title for e in events):
                break
            if not events:
                break
        key("Return")
        closed += 1
    take_events(0.5)
    return closed


def walk():
    window = find_window(20)
    if window is None:
        focus = subprocess.run(["xdotool", "getwindowfocus", "getwindowname"],
                               capture_output=True, text=True)
        active = subprocess.run(["xdotool", "getactivewindow", "getwindowname"],
                                capture_output=True, text=True)
        check(False, f"the window never became active: {describe_desktop()}; X focus "
                     f"{focus.stdout.strip()!r} {focus.stderr.strip()!r}, active "
                     f"{active.stdout.strip()!r} {active.stderr.strip()!r}")
    if window is None:
        return
    tops = [c.getRoleName() for c in window.parent if c is not None]
    check(tops.count("frame") == 1, f"one window at the top of the application, not {tops}")
    take_events(0.5)

    for step, (role, name) in enumerate(TAB_ORDER, start=1):
        key("Tab")
        events = take_events(0.4, until_one=5)
        label = f"Tab {step} (to {name})"
        check(len(events) == 1, f"{label}: {len(events)} focus events: {events}")
        if not events:
            continue
        event = events[0]
        check(
            (event.get("role"), event.get("heard")) == (role, name),
            f"{label}: heard {event.get('role')} '{event.get('heard')}'",
        )
        check(event.get("window") == TITLE and event.get("active"),
              f"{label}: from window {event.get('window')!r}, active {event.get('active')}")
        if name in SPIN_NUMBERS:
            check(event.get("numbers") == SPIN_NUMBERS[name],
                  f"{label}: value, minimum, maximum {event.get('numbers')}")
        print(f"ok {label}: {event.get('role')} '{event.get('heard')}'", flush=True)

    # Some text with findings: "(" twice, ")" never.
    subprocess.run(["xdotool", "type", "--delay", "30", SOURCE_TEXT], check=True)
    take_events(0.5)
    # Back to the Start button; each run must tell the status line's text anew, and its outcome
    # once as a notification.
    key("shift+Tab")
    take_events(0.5)
    for run in (1, 2):
        with lock:
            status_texts.clear()
            notifications.clear()
        key("space")
        notices = dismiss_notices()
        time.sleep(0.5)
        with lock:
            heard = list(status_texts)
        check(any("«" in text and "»" in text for text in heard),
              f"run {run}: the status line told nothing of its counts: {heard}")
        shown = take_notifications(1, 5)
        check(len(shown) == 1 and shown[0].startswith(
                  "Проверка закончена: 2 находки; 2 знака без пары; не сходится число знаков "
                  "( и ).")
              and "( - 2; ) - 0" in shown[0],
              f"run {run}: the outcome was not one notification: {shown}")
        print(f"ok run {run}: {notices} notices, status line heard as {heard[-1:]}, "
              f"outcome {shown}", flush=True)

    # The list of marks without a partner stands between the report and the help link; back
    # from the Start button, each of its controls is heard once by its name.
    take_events(0.5)
    for step, (role, name) in enumerate(LIST_ORDER_BACKWARDS, start=1):
        key("shift+Tab")
        events = take_events(0.4, until_one=5)
        label = f"Shift+Tab {step} after a run (to {name})"
        check(len(events) == 1, f"{label}: {len(events)} focus events: {events}")
        if not events:
            continue
        event = events[0]
        check((event.get("role"), event.get("heard")) == (role, name),
              f"{label}: heard {event.get('role')} '{event.get('heard')}'")
        check(event.get("window") == TITLE and event.get("active"),
              f"{label}: from window {event.get('window')!r}, active {event.get('active')}")
        print(f"ok {label}: {event.get('role')} '{event.get('heard')}'", flush=True)

    # A jump tells its finding, as a notification too.
    key("F8")
    shown = take_notifications(1, 5)
    check(len(shown) == 1 and shown[0].startswith("лишняя открывающая (, строка 1, знак 3")
          and shown[0].endswith("1 из 2"), f"F8: not one notification of the finding: {shown}")
    print(f"ok F8: {shown}", flush=True)

    # Typing over the selected mark (the jump left the focus in the source pane) replaces it:
    # the other finding still tells itself, and a jump to the replaced one tells the notice
    # that the text has changed.
    key("x")
    take_notifications(0, 0)
    key("F8")
    shown = take_notifications(1, 5)
    check(len(shown) == 1 and shown[0].startswith("лишняя открывающая (, строка 1, знак 6")
          and shown[0].endswith("2 из 2"), f"F8 after an edit: not the other finding: {shown}")
    key("F8")
    shown = take_notifications(1, 5)
    check(shown == [STALE_NOTICE], f"F8 to the replaced mark: {shown}")
    print(f"ok F8 after an edit: {shown}", flush=True)

    # Enter on the help link, reached backwards from the source pane, opens the help window.
    take_events(0.5)
    key("shift+Tab")
    key("shift+Tab")
    events = take_events(0.4, until_one=5)
    check([(e.get("role"), e.get("heard")) for e in events][-1:] == [("link", "Справка")],
          f"Shift+Tab twice from the source pane: {events}")
    key("Return")
    help_window = None
    end = time.time() + 10
    while help_window is None and time.time() < end:
        for child in window.parent:
            if child is not None and child.name == HELP_TITLE:
                help_window = child
        time.sleep(0.2)
    check(help_window is not None, f"Enter on the link opened no help window: {describe_desktop()}")
    if help_window is not None:
        print(f"ok help: {help_window.getRoleName()} '{help_window.name}'", flush=True)


def start_desktop():
    """The AT-SPI bus and a window manager; returns their processes, to be ended last."""
    helpers = [subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])]
    # A window mapped before the window manager is up is never given the focus: wait for the
    # manager to announce itself (it sets the number of desktops on the root window), and
    # start it again should it have given up.
    for attempt in range(3):
        manager_log = os.path.join(os.environ.get("XDG_RUNTIME_DIR", "/tmp"), "openbox.log")
        with open(manager_log, "w") as log:
            manager = subprocess.Popen(["openbox"], stdout=subprocess.DEVNULL, stderr=log)
        end = time.time() + 10
        while time.time() < end and manager.poll() is None:
            probe = subprocess.run(["xdotool", "get_num_desktops"], capture_output=True)
            if probe.returncode == 0:
                break
            time.sleep(0.1)
        if manager.poll() is None:
            helpers.append(manager)
            break
        with open(manager_log) as log:
            print(f"openbox ended ({manager.returncode}): {log.read().strip()}", flush=True)
    return helpers


def start_program(arguments):
    """The program with its accessibility on, and the events a screen reader listens to."""
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    morv = subprocess.Popen(arguments, env=environment)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # libatspi keeps the states it has read and updates them only from events someone listens
    # to: without this, a window read once as inactive would stay so for the walk.
    pyatspi.Registry.registerEventListener(lambda event: None, "object:state-changed:active")
    pyatspi.Registry.registerEventListener(
        on_status, "object:text-changed:insert", "object:property-change:accessible-name")
    pyatspi.Registry.registerEventListener(on_showing, "object:state-changed:showing")
    return morv


def run_beside_registry(walk):
    """Runs `walk` on a thread of its own while this one dispatches the registry's events, as a
    screen reader does; returns once the walk has ended, a failure in it counted as a check."""
    def driver():
        try:
            walk()
        except Exception as error:
            check(False, f"walk stopped: {error!r}")
        finally:
            GLib.idle_add(pyatspi.Registry.stop)

    threading.Thread(target=driver, daemon=True).start()
    pyatspi.Registry.start()


def main():
    program = sys.argv[1]
    helpers = start_desktop()
    morv = start_program([program])
    run_beside_registry(walk)
    morv.terminate()
    morv.wait(10)
    for helper in reversed(helpers):
        helper.terminate()
    print(f"{len(TAB_ORDER) + 5 - len(failures)} passed, {len(failures)} failed" if not failures
          else f"AT-SPI focus walk: {len(failures)} failures", flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
