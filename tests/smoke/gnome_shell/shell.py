"""Asks the GNOME Shell of the session bus in DBUS_SESSION_BUS_ADDRESS, opened by the test's own
extension:

    shell.py eval CODE             runs CODE in the shell; prints its value as JSON
    shell.py shot X Y W H FILE     writes a PNG of that part of the screen to FILE

Exits 1, with the shell's answer on standard error, when the shell refuses or fails."""
import sys

from gi.repository import Gio, GLib


def call(name, path, interface, method, arguments, reply_type):
    bus = Gio.bus_get_sync(Gio.BusType.SESSION)
    return bus.call_sync(name, path, interface, method, arguments,
                         GLib.VariantType(reply_type), Gio.DBusCallFlags.NONE, 30000, None).unpack()


def main():
    if sys.argv[1] == 'eval':
        ok, value = call('org.gnome.Shell', '/org/gnome/Shell', 'org.gnome.Shell', 'Eval',
                         GLib.Variant('(s)', (sys.argv[2],)), '(bs)')
    else:
        x, y, width, height = (int(n) for n in sys.argv[2:6])
        ok, value = call('org.gnome.Shell.Screenshot', '/org/gnome/Shell/Screenshot',
                         'org.gnome.Shell.Screenshot', 'ScreenshotArea',
                         GLib.Variant('(iiiibs)', (x, y, width, height, False, sys.argv[6])),
                         '(bs)')
    if not ok:
        print(value, file=sys.stderr)
        return 1
    print(value)
    return 0


if __name__ == '__main__':
    try:
        sys.exit(main())
    except GLib.Error as error:
        print(error.message, file=sys.stderr)
        sys.exit(1)
