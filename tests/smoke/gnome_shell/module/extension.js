// The GNOME smoke test's own extension, for GNOME Shell 45 and later, which load an extension only
// as a module: it opens the shell's scripting (org.gnome.Shell.Eval) and screenshots to the test's
// private session, which the shell keeps to itself outside its unsafe mode, and keeps notices off
// the screen that the test reads. Never installed.
import * as Main from 'resource:///org/gnome/shell/ui/main.js';

export default class TaveluneTestExtension {
    enable() {
        Main.messageTray.bannerBlocked = true;
        global.context.unsafe_mode = true;
    }

    disable() {
        global.context.unsafe_mode = false;
        Main.messageTray.bannerBlocked = false;
    }
}
