#pragma once

struct gtk_shell1;

namespace tavelune::gnome {

// What the Wayland compositor offers that the game asks for.
struct CompositorOffers {
    // GTK's shell protocol, GNOME's own; null where it is not offered.
    gtk_shell1* gtkShell = nullptr;
    // Whether the compositor draws the title bars of the windows that ask it to (the standard
    // xdg-decoration protocol): KWin and sway do; GNOME leaves them to each program.
    bool drawsTitleBars = false;
};

// Looked for once, at the first call; nothing is offered off Wayland.
const CompositorOffers& compositorOffers();

// A round trip to the compositor on a queue of its own, which returns once every thread that was
// about to read the connection has read it. Qt's Wayland client (6.4 to 6.8) stops its event
// thread at the end even when the main thread has just prepared a read for it, which that thread
// then neither reads nor cancels: the frame thread then waits for it for good, and the program
// never ends. Called once the event loop has ended, before the windows and the application go,
// it leaves no read prepared. Does nothing off Wayland.
void awaitConnectionReaders();

} // namespace tavelune::gnome
