// A keyboard for the KWin smoke test: KWin takes no virtual keyboard from an ordinary client (what
// wtype uses), but it takes keys from its own fake-input interface. One connection for the whole
// run, so that the seat's keyboard stays while the game runs.
//
// Reads one key event a line on standard input, "CODE STATE": CODE a Linux key code
// (linux/input-event-codes.h), STATE 1 for a press and 0 for a release; each is in KWin's hands
// before the next line is read. Says "ready" on standard output once it can type. Exits with status
// 77 when the compositor offers no fake-input keyboard, 1 on a lost connection, 2 on a line it
// cannot read.
#include "fake-input-client-protocol.h"

#include <stdbool.h>
#include <stdio.h>
#include <string.h>
#include <wayland-client.h>

enum { NO_FAKE_KEYBOARD = 77 };

struct fake_input_global {
    struct org_kde_kwin_fake_input* fake_input;
    uint32_t version; // 0 while the compositor offers none
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
    struct fake_input_global* found = data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0)
        return;
    found->version = version;
    if (version >= ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION)
        found->fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                                             ORG_KDE_KWIN_FAKE_INPUT_KEYBOARD_KEY_SINCE_VERSION);
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

// False, with a word on standard error, once the compositor has closed the connection.
static bool roundtrip(struct wl_display* display) {
    if (wl_display_roundtrip(display) >= 0)
        return true;
    fprintf(stderr, "kwin_fake_keyboard: the compositor closed the connection\n");
    return false;
}

int main(void) {
    struct wl_display* display = wl_display_connect(NULL);
    if (!display) {
        fprintf(stderr, "kwin_fake_keyboard: cannot connect to the Wayland display\n");
        return 1;
    }
    struct fake_input_global found = {NULL, 0};
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, &found);
    if (!roundtrip(display))
        return 1;
    if (!found.fake_input) {
        if (found.version)
            fprintf(
                stderr,
                "kwin_fake_keyboard: the compositor's fake input (version %u) has no keyboard\n",
                found.version);
        else
            fprintf(stderr, "kwin_fake_keyboard: the compositor offers no fake input\n");
        return NO_FAKE_KEYBOARD;
    }
    // KWin grants every request; the texts are what a desktop would show the user.
    org_kde_kwin_fake_input_authenticate(found.fake_input, "Tavelune smoke test",
                                         "types the keys of the test");
    if (!roundtrip(display))
        return 1;
    puts("ready");
    fflush(stdout);

    char line[64];
    while (fgets(line, sizeof line, stdin)) {
        unsigned code, state;
        if (sscanf(line, "%u %u", &code, &state) != 2 || state > 1) {
            fprintf(stderr, "kwin_fake_keyboard: not a key event: %s", line);
            return 2;
        }
        org_kde_kwin_fake_input_keyboard_key(found.fake_input, code, state);
        if (!roundtrip(display))
            return 1;
    }
    wl_display_disconnect(display);
    return 0;
}
