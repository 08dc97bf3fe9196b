"""Reads and drives a running KWin through its session bus, for the KWin smoke test.

  kwin_session.py windows          one JSON object a line for each window KWin manages: its id,
                                   caption, application id, whether it has the keyboard, its
                                   frame and inside, the window it is transient for, whether it
                                   can be minimised and closed
  kwin_session.py close ID         closes the window of that internal id, as its close button does
  kwin_session.py shot ID FILE     writes the window's inside (no decoration) to FILE, a PPM picture

KWin's scripts are the only way in to its window list: the script loaded here reports back by a
call to this process's own connection. Every wait has a generous ceiling: a busy machine may be
slow, never this late.
"""

import json
import os
import sys
import tempfile
import time

from gi.repository import Gio, GLib

CEILING = 30  # seconds
REPORT_INTERFACE = "io.github.tavelune.KWinReport"
REPORT_XML = f"""<node><interface name="{REPORT_INTERFACE}">
<method name="report"><arg type="s" direction="in"/></method>
</interface></node>"""

# KWin 6 renamed clientList to windowList; the properties read here keep their names. A window's
# frame includes KWin's decorations; its buffer is the client's own surface.
SCRIPT = """
const all = workspace.windowList ? workspace.windowList() : workspace.clientList();
const rect = r => ({ x: r.x, y: r.y, width: r.width, height: r.height });
const id = w => String(w.internalId);
%s
"""
LIST = """
callDBus(SERVICE, "/", INTERFACE, "report", JSON.stringify(all.map(w => ({
    id: id(w), caption: w.caption, appId: w.desktopFileName, active: w.active,
    frame: rect(w.frameGeometry), inside: rect(w.bufferGeometry),
    transientFor: w.transient && w.transientFor ? id(w.transientFor) : null,
    minimizable: w.minimizable, closeable: w.closeable }))));
"""
CLOSE = """
const found = all.filter(w => id(w) == WINDOW);
found.forEach(w => w.closeWindow());
callDBus(SERVICE, "/", INTERFACE, "report", String(found.length));
"""


def fail(message):
    print(f"kwin_session: {message}", file=sys.stderr)
    sys.exit(1)


bus = Gio.bus_get_sync(Gio.BusType.SESSION)


def kwin(path, interface, method, signature, args, reply, fds=None):
    result, _ = bus.call_with_unix_fd_list_sync(
        "org.kde.KWin", path, interface, method,
        GLib.Variant(signature, args) if signature else None, GLib.VariantType(reply),
        Gio.DBusCallFlags.NONE, CEILING * 1000, fds, None)
    return result.unpack()


def run_script(body):
    """Runs body in KWin, where SERVICE, INTERFACE and the given names are set, and returns what it
    reports."""
    reports = []

    def on_call(connection, sender, path, interface, method, parameters, invocation):
        reports.append(parameters.unpack()[0])
        invocation.return_value(None)

    info = Gio.DBusNodeInfo.new_for_xml(REPORT_XML).interfaces[0]
    registration = bus.register_object("/", info, on_call, None, None)
    header = f"const SERVICE = {json.dumps(bus.get_unique_name())};\n" \
             f"const INTERFACE = {json.dumps(REPORT_INTERFACE)};\n"
    with tempfile.NamedTemporaryFile("w", suffix=".js") as script:
        script.write(header + body)
        script.flush()
        name = f"tavelune-smoke-{os.getpid()}"
        kwin("/Scripting", "org.kde.kwin.Scripting", "loadScript", "(ss)",
             (script.name, name), "(i)")
        try:
            kwin("/Scripting", "org.kde.kwin.Scripting", "start", None, None, "()")
            deadline = time.monotonic() + CEILING
            context = GLib.MainContext.default()
            while not reports:
                if time.monotonic() > deadline:
                    fail(f"KWin ran no script within {CEILING} s")
                context.iteration(True)
        finally:
            kwin("/Scripting", "org.kde.kwin.Scripting", "unloadScript", "(s)", (name,), "(b)")
            bus.unregister_object(registration)
    return reports[0]


def shot(window, path):
    """KWin writes the picture's raw pixels into a pipe and says how they are laid out."""
    reader, writer = os.pipe()
    fds = Gio.UnixFDList.new_from_array([writer])
    (meta,) = kwin("/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWindow",
                   "(sa{sv}h)", (window, {"include-decoration": GLib.Variant("b", False),
                                          "include-cursor": GLib.Variant("b", False)}, 0),
                   "(a{sv})", fds)
    os.close(writer)
    with os.fdopen(reader, "rb") as pipe:
        data = pipe.read()
    width, height, stride = meta["width"], meta["height"], meta["stride"]
    # QImage's formats by number: the 32-bit (A)RGB ones lie B, G, R, A in memory on a little-endian
    # machine, the RGBX8888 and RGBA8888 ones R, G, B, A.
    order = {4: (2, 1, 0), 5: (2, 1, 0), 6: (2, 1, 0), 16: (0, 1, 2), 17: (0, 1, 2), 18: (0, 1, 2)}
    if meta["format"] not in order:
        fail(f"KWin gave the picture in an unknown format {meta['format']}")
    if len(data) < stride * height:
        fail(f"KWin gave {len(data)} bytes for a {width}x{height} picture")
    red, green, blue = order[meta["format"]]
    pixels = bytearray(width * height * 3)
    for row in range(height):
        line = data[row * stride: row * stride + width * 4]
        start = row * width * 3
        for place, channel in enumerate((red, green, blue)):
            pixels[start + place: start + width * 3: 3] = line[channel::4]
    with open(path, "wb") as picture:
        picture.write(f"P6\n{width} {height}\n255\n".encode() + pixels)


command = sys.argv[1:]
if command == ["windows"]:
    for window in json.loads(run_script(SCRIPT % LIST)):
        print(json.dumps(window))
elif len(command) == 2 and command[0] == "close":
    closed = run_script(f"const WINDOW = {json.dumps(command[1])};\n" + SCRIPT % CLOSE)
    if closed != "1":
        fail(f"no window {command[1]} to close")
elif len(command) == 3 and command[0] == "shot":
    shot(command[1], command[2])
else:
    fail("usage: kwin_session.py windows | close ID | shot ID FILE")
