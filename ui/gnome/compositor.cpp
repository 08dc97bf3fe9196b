#include "compositor.h"

#include "gtk_shell-client-protocol.h"

#include <QGuiApplication>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace tavelune::gnome {

namespace {

// The last version of gtk_shell1 that gtk_shell.xml describes.
constexpr std::uint32_t kGtkShellVersion = 4;

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    auto* offers = static_cast<CompositorOffers*>(data);
    if (std::strcmp(interface, gtk_shell1_interface.name) == 0) {
        offers->gtkShell = static_cast<gtk_shell1*>(wl_registry_bind(
            registry, name, &gtk_shell1_interface, std::min(version, kGtkShellVersion)));
    } else if (std::strcmp(interface, "zxdg_decoration_manager_v1") == 0) {
        offers->drawsTitleBars = true;
    }
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{onGlobal, onGlobalRemoved};

// Qt's connection to the compositor; null off Wayland.
wl_display* qtDisplay() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return nullptr;
    }
    return static_cast<wl_display*>(
        QGuiApplication::platformNativeInterface()->nativeResourceForIntegration("wl_display"));
}

// The search runs on a queue of its own, so that none of Qt's events is dispatched here; the
// shell then moves to the queue that Qt dispatches, where its events, which the game does not
// listen to, are dropped.
CompositorOffers search() {
    CompositorOffers offers;
    wl_display* display = qtDisplay();
    if (display == nullptr) {
        return offers;
    }
    wl_event_queue* queue = wl_display_create_queue(display);
    auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
    wl_registry* registry = wl_display_get_registry(wrapper);
    wl_proxy_wrapper_destroy(wrapper);
    wl_registry_add_listener(registry, &kRegistryListener, &offers);
    wl_display_roundtrip_queue(display, queue);
    wl_registry_destroy(registry);
    if (offers.gtkShell != nullptr) {
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(offers.gtkShell), nullptr);
    }
    wl_event_queue_destroy(queue);
    return offers;
}

} // namespace

void awaitConnectionReaders() {
    wl_display* display = qtDisplay();
    if (display == nullptr) {
        return;
    }
    wl_event_queue* queue = wl_display_create_queue(display);
    wl_display_roundtrip_queue(display, queue);
    wl_event_queue_destroy(queue);
}

const CompositorOffers& compositorOffers() {
    static const CompositorOffers offers = search();
    return offers;
}

} // namespace tavelune::gnome
