#pragma once

class QWidget;

// What GNOME needs of its own to place the program's boxes and splash.
namespace tavelune::gnome {

// GNOME Shell up to 45 centres a Wayland window only if it is a dialog: over its parent window
// (the window it is transient for), or on the screen without one. Any other window goes to the
// first free spot from the top-left corner. A Wayland client can say that a window is a dialog
// only through GTK's shell protocol, gtk_shell1, which Qt does not speak. (GNOME Shell 46 and
// later centre every window with a parent over it, and 48 centres new windows anyway.)
//
// Makes the window, each time it is shown, a dialog for the compositor where it offers
// gtk_shell1 (GNOME's); elsewhere, and off Wayland, does nothing. To be called before the window
// is shown.
void showAsDialog(QWidget* window);

} // namespace tavelune::gnome
