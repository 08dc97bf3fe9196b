#!/usr/bin/env bash
# The X11 tests' own X server keeps a client that is still connecting when the last other client
# leaves. A server that resets once its last client has gone closes every connection on its way
# in: openbox, started while the test asked the server (xprop) whether a window manager ran yet,
# once failed to open its display that way, on a display that answered right after.
# Usage: x11_server_test.sh
set -euo pipefail
source "$(dirname "$0")/x11_session.sh"
run_on_xvfb

python3 - <<'PYTHON' || fail "the X server closed a client on its way in when the last other client left"
import os, socket, subprocess, sys, time

# A client on its way in: connected, its set-up not yet sent.
entering = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
entering.connect("/tmp/.X11-unix/X" + os.environ["DISPLAY"].lstrip(":"))
# The one client past its set-up, which then leaves.
subprocess.run(["xprop", "-root"], check=True, stdout=subprocess.DEVNULL)
# A later client answered: the server has seen the first one leave by then (one that resets may
# close this one too on its way in, and it is tried again).
deadline = time.monotonic() + 120
while subprocess.run(["xprop", "-root"], stdout=subprocess.DEVNULL,
                     stderr=subprocess.DEVNULL).returncode != 0:
    if time.monotonic() > deadline:
        sys.exit("no client was answered after the first one left")
    time.sleep(0.1)
# The set-up: little-endian, protocol 11.0, no authorisation.
try:
    entering.sendall(b"l\0\x0b\0\0\0\0\0\0\0\0\0")
    reply = entering.recv(8)
except ConnectionError as error:
    reply = b""
    print(error, file=sys.stderr)
if reply[:1] != b"\x01":
    sys.exit(f"the set-up was answered {reply!r}")
PYTHON
echo "x11 server: a client on its way in stayed connected when the last other client left"
