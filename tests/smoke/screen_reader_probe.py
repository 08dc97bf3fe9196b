"""Plays the running game by ear, under the real Orca, as a player who cannot see the screen: the
rules box (read again by Orca's Where Am I where Orca cut it short for the key that opened it),
GO, a few turns won by answering what was said, a miss, then the game-over box,
answered Non, which ends the program. What was said is read from speech-dispatcher's log, where
every utterance that reaches the synthesiser stands with its time, whoever sent it, be it said as
text, as a character or as a key; Orca's debug log says which of them Orca spoke. The board is
watched over the accessibility bus only to know when a square lit, for the time from a square
lighting to its cue being said.

Usage: screen_reader_probe.py WINDOW WORK: the game window's X id (the keys go to it) and the
folder holding the logs (speech-dispatcher.log, orca.log).
Every awaited change has a generous ceiling: a busy machine may be slow, never this late.
TAVELUNE_EMULATED, when set, says that the programs run emulated (how, in words): there a screen
reader can fall behind the game by more than a tick, which no player could answer in time, and the
probe then exits 77 (skipped) with the lag it measured.
"""

import os
import re
import subprocess
import sys
import time

import game_on_bus
from game_on_bus import Atspi, box, fail, game_controls, say, wait_for, x_window
from speech_log import SpeechLog

game_on_bus.name = "screen reader"

DEFAULT_TICK = 3.0  # seconds, the game's starting interval
TURNS = 3  # turns won by ear
# A player answers a cue some time after hearing it; Orca 48 drops an announcement that follows
# another from the same program within 0.1 s.
REACTION = 0.3  # seconds

window, work = sys.argv[1], sys.argv[2]
emulated = os.environ.get("TAVELUNE_EMULATED", "")


speech = SpeechLog(f"{work}/speech-dispatcher.log").utterances


def said_since(moment):
    return [text for stamp, text in speech() if stamp >= moment]


def first_said(moment, wanted):
    """The first utterance from moment on that wanted accepts, as (time, text), or None."""
    return next(((stamp, text) for stamp, text in speech() if stamp >= moment and wanted(text)), None)


def key(*names):
    """Types keys into the game window."""
    subprocess.run(["xdotool", "windowactivate", "--sync", window, "key", *names], check=True)


def close(title, name):
    """Presses the key name in the shown box of this title, which closes it. Under a screen reader
    Qt 6.4 holds every key event until the screen reader has seen it, and frees none whose control
    is gone by then: a release typed at once after the press would be held for the box that the
    press closes, and left allocated (LeakSanitizer reports it). A player lets go of the key a
    moment later, when the box is gone; so does this, once the box is gone: whoever calls it lets
    go of name."""
    box_window = wait_for(lambda: x_window(title), f"no window '{title}'")
    subprocess.run(["xdotool", "windowactivate", "--sync", box_window, "keydown", name], check=True)


# When each square last changed, as the bus tells it: (wall time, square name, description). The
# time is when this probe read the change; on a busy machine that can be after the cue was said, so
# a cue is looked for from the moment the probe began waiting for its change, which cannot be later.
changes = []


def heard(event):
    changes.append((time.time(), event.source.get_name(), event.source.get_description()))


listener = Atspi.EventListener.new(heard)
listener.register("object:property-change:accessible-description")


app, controls, squares = game_controls()
toolkit = app.get_toolkit_version()

def rules_said(moment):
    return any("LES 9 CASES DE LA FENETRE" in text for text in said_since(moment))


def box_cut_by_its_key(title, key_name):
    """Whether Orca presented the box titled title from within its handling of the key that opened
    it, then cut it short for that same key. Orca 48 handles a key press by asking the program
    afresh which window is active: when the program has already opened the box (Orca was slow to
    come to the key, on a busy machine), Orca presents the box right there, then interrupts all
    speech for the key and echoes it. Orca 51 trusts the state it has cached and no longer does.
    Orca's debug log shows it: the box made the active window, then, next, the key's processing,
    which interrupts."""
    text = open(f"{work}/orca.log", encoding="utf-8", errors="replace").read()
    made_active = text.rfind(f"Updating window and active window to [alert: '{title}']")
    if made_active < 0:
        return False
    processing = re.compile(r"vvvvv PROCESS (ATSPI_KEY_\w+): '([^']*)'.*?\^\^\^\^\^", re.DOTALL)
    found = processing.search(text, made_active)
    return bool(
        found
        and found[1] == "ATSPI_KEY_PRESSED_EVENT"
        and found[2] == key_name
        and "Interrupting presentation" in found[0]
    )


# The rules box, read by Orca as it opens. Orca ends its presentation of a box with the focused
# button.
since = time.time()
key("F1")
wait_for(lambda: box(app, "LE JEU"), "the rules box did not open")
wait_for(
    lambda: rules_said(since) or "OK button." in said_since(since),
    lambda: f"the rules box was not presented; said: {said_since(since)}",
)
if not rules_said(since):
    if not box_cut_by_its_key("LE JEU", "F1"):
        fail(f"the rules were not read; said: {said_since(since)}")
    # What a player does who heard the box cut short: Orca's detailed Where Am I (the keypad's
    # Enter, twice) reads the box again. Orca keeps the key: the box stays open.
    say("Orca cut the rules box short with its own echo of F1 (Orca 48 on a busy machine): read again")
    since = time.time()
    key("KP_Enter", "KP_Enter")
    wait_for(
        lambda: rules_said(since),
        lambda: f"the rules were not read again; said: {said_since(since)}",
    )
    if box(app, "LE JEU") is None:
        fail("the rules box closed on Orca's Where Am I")
close("LE JEU", "Return")
wait_for(lambda: box(app, "LE JEU") is None, "the rules box did not close")
subprocess.run(["xdotool", "keyup", "Return"], check=True)
say("Orca read the rules box")


def lit_since(moment):
    """The square that lit from moment on, as (wall time, k), or None."""
    for stamp, name, description in changes:
        if stamp >= moment and description == "allumée":
            return stamp, int(name.removeprefix("Case "))
    return None


def cue(moment, words):
    """Waits for an utterance that begins with words, said from moment on, then for as long as a
    player takes to answer; the time it was said."""
    said_at = wait_for(
        lambda: first_said(
            moment, lambda text: text.rstrip(".") == words or text.startswith(words + ",")
        ),
        lambda: f"'{words}' was not said; said: {said_since(moment)}",
    )[0]
    time.sleep(REACTION)
    return said_at


# Turns won by ear: the cue of the lit square is said, its digit typed; the digit's cue is said,
# and typed. Should a tick come first on a slow machine, the turn is lost and the next one tried.
delays = []
answers = []  # from typing the lit square's digit to the digit said, in seconds
key("F2")
since = time.time()
won = 0
for attempt in range(4 * TURNS):
    lit_at, k = wait_for(lambda: lit_since(since), "no square lit")
    said_at = cue(since, f"Case {k}")
    delays.append(("lit", k, said_at - lit_at))
    if emulated and said_at - lit_at > DEFAULT_TICK:
        say(
            f"SKIPPED: Orca runs emulated ({emulated}) and said 'Case {k}' {said_at - lit_at:.1f} s"
            f" after the square lit, later than a tick at the default speed"
        )
        sys.exit(77)
    since = typed_at = time.time()
    key(str(k))
    shown = wait_for(
        lambda: next(
            (d for stamp, name, d in changes if stamp >= since and name == f"Case {k}"), None
        ),
        f"Case {k} did not change after its key",
    )
    if not shown.startswith("chiffre "):
        since = time.time()
        continue
    shown_at = next(s for s, name, d in changes if s >= since and name == f"Case {k}")
    digit = shown.removeprefix("chiffre ")
    # The digit is never the lit square's own, so the echo of the key just typed is not taken for it.
    said_at = cue(typed_at, digit)
    delays.append(("digit", digit, said_at - shown_at))
    answers.append(said_at - typed_at)
    since = time.time()
    key(digit)
    score = wait_for(
        lambda: first_said(since, lambda text: text.startswith("Score : ")),
        lambda: f"the second point was not said; said: {said_since(since)}",
    )[1]
    won += 1
    since = time.time()
    if won == TURNS:
        break
else:
    fail(f"only {won} turns won in {4 * TURNS}: the ticks came before the keys")
say(f"{won} turns won by ear; the last second point said as '{score}'")

# A miss: a wrong key on the lit square costs 2 errors, and the count is said.
lit_at, k = wait_for(lambda: lit_since(since), "no square lit")
cue(since, f"Case {k}")
since = time.time()
key("a")
missed = wait_for(
    lambda: first_said(since, lambda text: text.startswith("Erreurs : ")),
    lambda: f"the miss was not said; said: {said_since(since)}",
)[1]
say(f"after a miss: '{missed}'")

# Left alone, the game runs out of errors: each missed turn is said with the next square, then
# Orca reads the game-over box.
since = time.time()
wait_for(lambda: box(app, "FIN"), "the game-over box did not open", seconds=120)
wait_for(
    lambda: any("Vous avez perdu" in text for text in said_since(since)),
    lambda: f"the game-over box was not read; said: {said_since(since)}",
)
together = [text for text in said_since(since) if re.fullmatch(r"Case \d, Erreurs : \d+", text)]
if not together:
    fail(f"no missed turn was said with the next square; said: {said_since(since)}")
say(f"a missed turn said with the next square: '{together[0]}'; Orca read the game-over box; Non")
# Non, by Escape; the test lets go of it once the program has ended.
close("FIN", "Escape")

late = [f"{what} {value}: {delay * 1000:.0f} ms" for what, value, delay in delays]
say(f"Qt {toolkit}: from the change seen on the bus to its cue said: " + ", ".join(late))
say("from the key typed to the digit said: " + ", ".join(f"{a * 1000:.0f} ms" for a in answers))
slowest = max(delay for _, _, delay in delays)
if slowest > DEFAULT_TICK:
    fail(f"a cue came {slowest:.2f} s after its change, later than a tick at the default speed")
