"""Reads the running game through the accessibility bus (AT-SPI) as a screen reader does, and
plays it with the keyboard as a player would: the rules box, GO, a point, a miss, then the
game-over box, answered Non, which ends the program.

Usage: accessibility_probe.py WINDOW, the game window's X id (the keys go to it).
Every awaited change has a generous ceiling: a busy machine may be slow, never this late.
"""

import subprocess
import sys

import game_on_bus
from game_on_bus import Atspi, box, descendants, fail, game_controls, say, wait_for, x_window

game_on_bus.name = "accessibility"

EVENTS = (
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:announcement",
)

window = sys.argv[1]


def key(*names, to=None):
    """Types keys into the game window, or into the shown box of title to, as the keyboard does.
    The window is made active first: a box shows on the bus before the window manager gives it
    the focus."""
    target = window if to is None else wait_for(lambda: x_window(to), f"no window '{to}'")
    subprocess.run(
        ["xdotool", "windowactivate", "--sync", target, "key", *names],
        check=True,
    )


# Every event heard: (kind, source, what it carries). A name or description change carries its
# source, which the screen reader then reads; an announcement carries its message.
heard = []


def hear(event):
    heard.append((event.type, event.source, event.any_data))


listener = Atspi.EventListener.new(hear)
for kind in EVENTS:
    listener.register(kind)


def box_text(found):
    return "\n".join(
        node.get_name()
        for node in descendants(found)
        if node.get_role() == Atspi.Role.LABEL and node.get_name()
    )


def read(node):
    """What a screen reader reads of a control: its name, then its description if any."""
    description = node.get_description()
    return f"{node.get_name()} : {description}" if description else node.get_name()


def heard_change(since, node, what):
    """Whether a change of node's what ("name" or "description") was heard from heard[since] on."""
    kind = f"object:property-change:accessible-{what}"
    return any(event == kind and source == node for event, source, _ in heard[since:])


def announcements(since):
    return [data for kind, _, data in heard[since:] if kind == "object:announcement"]


app, controls, squares = game_controls()
score = controls.get("Score : 0")
erreurs = controls.get("Erreurs : 0")
if score is None or erreurs is None:
    fail(f"the counters do not read 'Score : 0' and 'Erreurs : 0': {sorted(controls)}")
if score.get_role() != Atspi.Role.PUSH_BUTTON or erreurs.get_role() != Atspi.Role.PUSH_BUTTON:
    fail("the counters are not buttons")
for k, square in squares.items():
    if square.get_description() != "au repos":
        fail(f"Case {k} reads '{read(square)}' before the game")
say("the board and the counters read 'au repos', 'Score : 0', 'Erreurs : 0'")
# Announcements come with Qt 6.8; with an older Qt only the changes themselves are heard.
toolkit = tuple(int(part) for part in app.get_toolkit_version().split(".")[:2])
announced = toolkit >= (6, 8)

# The rules box reads its whole text, its lines as they show.
key("F1")
rules = wait_for(lambda: box(app, "LE JEU"), "the rules box did not open")
text = box_text(rules)
if not (text.startswith("LES 9 CASES DE LA FENETRE") and text.endswith("VITESSE DU JEU.")):
    fail(f"the rules box reads {text!r}")
if "ORDINATEUR. \nUNE PRESSION" not in text:
    fail(f"the rules box reads its lines run together: {text!r}")
key("Return", to="LE JEU")
wait_for(lambda: box(app, "LE JEU") is None, "the rules box did not close")
say("the rules box reads its text")


def lit():
    return next((k for k, square in squares.items() if square.get_description() == "allumée"), 0)


# A point: the lit square's digit. Should a tick come first on a slow machine, the square goes
# out with an error and the next lit square is tried.
go = len(heard)
key("F2")
for attempt in range(5):
    k = wait_for(lit, "no square lit after GO")
    if announced and attempt == 0:
        # GO on a board at rest with both counters at 0 changes nothing until the square lights.
        wait_for(
            lambda: f"Case {k}" in announcements(go),
            lambda: f"the lit square was announced as {announcements(go)}",
        )
        if announcements(go) != [f"Case {k}"]:
            fail(f"GO announced {announcements(go)}")
    since = len(heard)
    key(str(k))
    wait_for(lambda: squares[k].get_description() != "allumée", f"Case {k} stayed lit")
    if score.get_name() == "Score : 1":
        break
else:
    fail("no point in five turns: the ticks came before the keys")
shown = squares[k].get_description()
if not shown.startswith("chiffre ") or shown == f"chiffre {k}":
    fail(f"after the point Case {k} reads '{read(squares[k])}'")
d = int(shown.removeprefix("chiffre "))
errors = int(erreurs.get_name().removeprefix("Erreurs : "))
wait_for(
    lambda: heard_change(since, score, "name") and heard_change(since, squares[k], "description"),
    "the point's changes were not heard",
)
if announced:
    # The digit alone: it says that the point was won.
    wait_for(
        lambda: str(d) in announcements(since),
        lambda: f"the point was announced as {announcements(since)}",
    )
say(f"after a point: 'Score : 1', 'Case {k} : chiffre {d}', heard as they changed")

# A miss: a wrong key instead of the digit costs an error and puts the square out.
since = len(heard)
key("a")
wait_for(lambda: squares[k].get_description() == "au repos", f"Case {k} did not go out")
expected = f"Erreurs : {errors + 1}"
if erreurs.get_name() != expected or score.get_name() != "Score : 1":
    fail(f"after the miss the counters read '{score.get_name()}', '{erreurs.get_name()}'")
wait_for(
    lambda: heard_change(since, erreurs, "name") and heard_change(since, squares[k], "description"),
    "the miss's changes were not heard",
)
if announced:
    wait_for(
        lambda: expected in announcements(since),
        lambda: f"the miss was announced as {announcements(since)}",
    )
say(f"after a miss: 'Score : 1', '{expected}', 'Case {k} : au repos', heard as they changed")
say(
    f"Qt {app.get_toolkit_version()}: "
    + ("each change announced" if announced else "no announcements to check before Qt 6.8")
)

# Left alone, the game runs out of errors: the game-over box reads its question.
over = wait_for(lambda: box(app, "FIN"), "the game-over box did not open", seconds=90)
text = box_text(over)
if text != "Vous avez perdu\nOn recommence ?":
    fail(f"the game-over box reads {text!r}")
say("the game-over box reads its question; Non")
key("Escape", to="FIN")
