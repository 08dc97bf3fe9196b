"""What the probes that read the running game through the accessibility bus (AT-SPI) share:
waiting for a change with a ceiling while the bus's events are handled, the game's windows on
the X server, and the game's nodes on the bus.

The probe that imports it sets `name`, which starts every line printed.
"""

import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

CEILING = 30  # seconds
name = "probe"


def fail(message):
    print(f"{name}: {message}", file=sys.stderr)
    sys.exit(1)


def say(message):
    print(f"{name}: {message}", flush=True)


def wait_for(condition, failure, seconds=CEILING):
    """Returns what condition returns once it is true, handling the bus's events meanwhile.
    failure is the message, or a function that gives it once the time is up."""
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while True:
        while context.iteration(False):
            pass
        result = condition()
        if result:
            return result
        if time.monotonic() > deadline:
            fail(f"{failure() if callable(failure) else failure} (after {seconds} s)")
        time.sleep(0.02)


def x_window(title):
    """The X id of the shown window of this title, or None."""
    found = subprocess.run(
        ["xdotool", "search", "--onlyvisible", "--name", f"^{title}$"],
        capture_output=True,
        text=True,
    )
    return found.stdout.split()[0] if found.stdout.split() else None


def children(node):
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield child


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def game():
    """The game's application node, once it is on the bus."""
    return next(
        (app for app in children(Atspi.get_desktop(0)) if app.get_name() == "Tavelune"), None
    )


def box(app, title):
    """The message box of this title, once it shows."""
    for child in children(app):
        if child.get_name() == title and child.get_state_set().contains(Atspi.StateType.SHOWING):
            return child
    return None


def game_controls():
    """The game's application node, read afresh from the program every time (never from a cache
    of the bus), and the controls of its game window by name, with the squares 1 to 9."""
    app = wait_for(game, "the game is not on the accessibility bus")
    app.set_cache_mask(Atspi.Cache.NONE)
    frame = wait_for(
        lambda: next((c for c in children(app) if c.get_role() == Atspi.Role.FRAME), None),
        "the game window is not on the accessibility bus",
    )
    controls = {node.get_name(): node for node in descendants(frame)}
    squares = {k: controls.get(f"Case {k}") for k in range(1, 10)}
    if None in squares.values():
        fail(f"the squares are not all named: {sorted(controls)}")
    return app, controls, squares
