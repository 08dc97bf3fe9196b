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

} // namespace tavelune::gnome
