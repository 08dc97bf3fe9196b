#pragma once

class QWidget;

namespace tavelune::gnome {

// GNOME leaves the title bar to Qt, whose own title bar offers a maximise button (and maximises on
// a double click, with Qt 6.8) whatever the window's flags and size; GNOME Shell 43 then moves a
// window of fixed size to the corner of the screen and flags it maximised, 48 grows it. Keeps the
// window from that: a maximise request from Qt's title bar is withdrawn in the same breath, before
// the compositor shows anything of it. Elsewhere, and off Wayland, does nothing: there the
// desktop's own title bar offers no maximise for a window of fixed size, nor does GNOME's key.
void keepUnmaximised(QWidget* window);

// Qt 6.8 has two title bars of its own: the plain one, with minimise, maximise and close, which is
// Qt 6.4's only one, and on GNOME an Adwaita-like one whose buttons follow the desktop's button
// layout as the desktop portal gives it: close alone with GNOME's default layout, and no button at
// all where no portal answers. The game window has minimise and close: the plain bar, on every
// release, unless the player chose one (QT_WAYLAND_DECORATION). Before the application starts.
void choosePlainTitleBar();

} // namespace tavelune::gnome
