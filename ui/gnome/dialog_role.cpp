#include "dialog_role.h"

#include "compositor.h"
#include "gtk_shell-client-protocol.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>
#include <wayland-client.h>

namespace tavelune::gnome {

namespace {

void* nativeResource(const QByteArray& name, QWindow* window) {
    return QGuiApplication::platformNativeInterface()->nativeResourceForWindow(name, window);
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
    gtk_shell1* shell = compositorOffers().gtkShell;
    if (shell == nullptr) {
        return;
    }
    // Makes the window's QWindow now, so that its events can be followed.
    window->winId();
    new DialogRole(window->windowHandle(), shell);
}

} // namespace tavelune::gnome
