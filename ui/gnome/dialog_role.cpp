#include "dialog_role.h"

#include "gtk_shell-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace tavelune::gnome {

namespace {

// The last version of gtk_shell1 that gtk_shell.xml describes.
constexpr std::uint32_t kGtkShellVersion = 4;

void* nativeResource(const QByteArray& name, QWindow* window = nullptr) {
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    return window ? native->nativeResourceForWindow(name, window)
                  : native->nativeResourceForIntegration(name);
}

void onGlobal(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t version) {
    if (std::strcmp(interface, gtk_shell1_interface.name) == 0) {
        *static_cast<gtk_shell1**>(data) = static_cast<gtk_shell1*>(wl_registry_bind(
            registry, name, &gtk_shell1_interface, std::min(version, kGtkShellVersion)));
    }
}

void onGlobalRemoved(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kRegistryListener{onGlobal, onGlobalRemoved};

// The compositor's gtk_shell1, looked for once; null where it offers none. The search runs on a
// queue of its own, so that none of Qt's events is dispatched here; the shell then moves to the
// queue that Qt dispatches, where its events, which the game does not listen to, are dropped.
gtk_shell1* gtkShell() {
    static gtk_shell1* const shell = [] {
        auto* display = static_cast<wl_display*>(nativeResource("wl_display"));
        if (display == nullptr) {
            return static_cast<gtk_shell1*>(nullptr);
        }
        wl_event_queue* queue = wl_display_create_queue(display);
        auto* wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
        wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapper), queue);
        wl_registry* registry = wl_display_get_registry(wrapper);
        wl_proxy_wrapper_destroy(wrapper);
        gtk_shell1* found = nullptr;
        wl_registry_add_listener(registry, &kRegistryListener, &found);
        wl_display_roundtrip_queue(display, queue);
        wl_registry_destroy(registry);
        if (found != nullptr) {
            wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(found), nullptr);
        }
        wl_event_queue_destroy(queue);
        return found;
    }();
    return shell;
}

// The window's gtk_surface1 while it is shown: Qt gives the window a new Wayland surface each
// time it shows it. Lives as long as the window, as its child and the filter of its events.
class DialogRole final : public QObject {
public:
    DialogRole(QWindow* window, gtk_shell1* shell) : QObject(window), shell_(shell) {
        window->installEventFilter(this);
    }
    ~DialogRole() override { release(); }
    DialogRole(const DialogRole&) = delete;
    DialogRole& operator=(const DialogRole&) = delete;

protected:
    // The first exposure comes once the compositor has configured the new toplevel, before the
    // window's first picture, on which the compositor places it: the role goes first.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && gtkSurface_ == nullptr) {
            auto* surface = static_cast<wl_surface*>(nativeResource("surface", window));
            if (surface != nullptr) {
                gtkSurface_ = gtk_shell1_get_gtk_surface(shell_, surface);
                gtk_surface1_set_modal(gtkSurface_);
            }
        } else if (event->type() == QEvent::Hide) {
            release();
        }
        return false;
    }

private:
    void release() {
        if (gtkSurface_ == nullptr) {
            return;
        }
        if (gtk_surface1_get_version(gtkSurface_) >= GTK_SURFACE1_RELEASE_SINCE_VERSION) {
            gtk_surface1_release(gtkSurface_);
        } else {
            gtk_surface1_destroy(gtkSurface_);
        }
        gtkSurface_ = nullptr;
    }

    gtk_shell1* shell_;
    gtk_surface1* gtkSurface_ = nullptr;
};

} // namespace

void showAsDialog(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    gtk_shell1* shell = gtkShell();
    if (shell == nullptr) {
        return;
    }
    // Makes the window's QWindow now, so that its events can be followed.
    window->winId();
    new DialogRole(window->windowHandle(), shell);
}

} // namespace tavelune::gnome
