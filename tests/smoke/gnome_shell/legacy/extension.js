// The GNOME smoke test's own extension, for GNOME Shell 43 and 44, which load an extension as a
// script: it opens the shell's scripting (org.gnome.Shell.Eval) and screenshots to the test's
// private session, which the shell keeps to itself outside its unsafe mode, and keeps notices off
// the screen that the test reads. Never installed.
const Main = imports.ui.main;

function init() {}

function enable() {
    Main.messageTray.bannerBlocked = true;
    global.context.unsafe_mode = true;
}

function disable() {
    global.context.unsafe_mode = false;
    Main.messageTray.bannerBlocked = false;
}
