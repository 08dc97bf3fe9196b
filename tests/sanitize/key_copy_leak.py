#!/usr/bin/env python3
"""Runs the sanitizer build of the game and lets one leak of Qt's through, recognised by its
frames; any other finding fails as before, with the program's own status.

Qt's accessibility bridge (QSpiApplicationAdaptor, in libQt6Gui) offers every key event to the
screen readers through the accessibility registry: it keeps a copy of the event until the registry
answers, then posts or frees it. A copy whose answer comes after the program has ended, or after
its window has gone, is never freed: 88 bytes of QKeyEvent, with the key's text (the release of the
key that answered the game-over box, when the machine is busy). LeakSanitizer's suppressions name
one frame at a time, and here none will do: the function that makes the copy has no symbol in
Debian's build, and the named frames around it (the application's event filters, key handling)
are the game's as well. So the leak is matched here by its whole stack: made by that unnamed
function of libQt6Gui, called by the application's event filters, while a key event is handled.
This needs full stacks (fast_unwind_on_malloc=0), which the program gets from here.

Usage: key_copy_leak.py GAME [ARGUMENTS...]
"""

import os
import re
import signal
import subprocess
import sys

# A frame, with its function where it has a symbol and its library; GCC 14's sanitizer adds the
# library's build id.
FRAME = re.compile(r"^\s+#(\d+) 0x[0-9a-f]+ +(?:in (.*?) )?\((.*?)\)(?: \(BuildId: [0-9a-f]+\))?$"
                   r"|^\s+#(\d+) 0x[0-9a-f]+ in (.*)$")
LEAK = re.compile(r"^(Direct|Indirect) leak of \d+ byte\(s\) in \d+ object\(s\) allocated from:$")


def frames(block):
    """The frames of one leak as (function, where) pairs; function is None for a frame without
    a symbol."""
    result = []
    for line in block:
        match = FRAME.match(line)
        if match:
            if match.group(1) is not None:
                result.append((match.group(2), match.group(3)))
            else:
                result.append((match.group(5), ""))
    return result


def is_key_copy(stack):
    """The copy itself: allocated by an unnamed function of libQt6Gui that the application's
    event filters called while a key event was handled."""
    return (
        len(stack) >= 3
        and (stack[0][0] or "").startswith("operator new")
        and stack[1][0] is None
        and re.search(r"/libQt6Gui\.so\.6\+0x[0-9a-f]+$", stack[1][1]) is not None
        and (stack[2][0] or "").startswith(
            "QCoreApplicationPrivate::sendThroughApplicationEventFilters(")
        and any((f or "").startswith("QGuiApplicationPrivate::processKeyEvent(") for f, _ in stack)
    )


def is_key_text(stack):
    """The key's text that the copy holds: made by Qt's keyboard translation of the key (through
    QArrayData::allocate in Qt 6.4, allocate2 in Qt 6.8)."""
    return (
        len(stack) >= 2
        and re.match(r"QArrayData::allocate2?\(", stack[1][0] or "") is not None
        and any((f or "").startswith("QXkbCommon::lookupString(") for f, _ in stack[:8])
    )


def only_key_copies(report):
    """Whether the leak report holds nothing but key copies and their texts."""
    if sum("ERROR: LeakSanitizer: detected memory leaks" in line for line in report) != 1:
        return False
    if any("runtime error:" in line or "ERROR: AddressSanitizer" in line for line in report):
        return False
    leaks = []
    for line in report:
        match = LEAK.match(line)
        if match:
            leaks.append((match.group(1), []))
        elif leaks:
            leaks[-1][1].append(line)
    copies = [kind for kind, block in leaks if kind == "Direct" and is_key_copy(frames(block))]
    others = [
        kind
        for kind, block in leaks
        if not (kind == "Direct" and is_key_copy(frames(block)))
        and not (kind == "Indirect" and is_key_text(frames(block)))
    ]
    return bool(copies) and not others


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: key_copy_leak.py GAME [ARGUMENTS...]")
    environment = dict(os.environ)
    options = environment.get("ASAN_OPTIONS", "")
    environment["ASAN_OPTIONS"] = (
        (options + ":" if options else "") + "fast_unwind_on_malloc=0:malloc_context_size=60")
    game = subprocess.Popen(sys.argv[1:], env=environment, stderr=subprocess.PIPE, text=True,
                            errors="replace")
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda number, _: game.send_signal(number))
    report = []
    for line in game.stderr:
        sys.stderr.write(line)
        report.append(line.rstrip("\n"))
    status = game.wait()
    if status == 1 and only_key_copies(report):
        print("key_copy_leak: the only leak is Qt's copy of a key event still offered to the "
              "screen readers as the program ended; let through", file=sys.stderr)
        sys.exit(0)
    sys.exit(status if status >= 0 else 128 - status)


if __name__ == "__main__":
    main()
