#include "unmaximised.h"

#include "xdg-shell-client-protocol.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qplatformnativeinterface.h>

namespace tavelune::gnome {

void keepUnmaximised(QWidget* window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        return;
    }
    // Makes the window's QWindow now, so that its state can be followed.
    window->winId();
    QWindow* handle = window->windowHandle();
    QObject::connect(handle, &QWindow::windowStateChanged, handle, [handle](Qt::WindowState state) {
        if (state != Qt::WindowMaximized) {
            return;
        }
        // Qt withdraws a request only once the compositor has answered it, and then the window
        // has been moved: the withdrawal goes out at once, beside the request, by hand.
        auto* toplevel = static_cast<xdg_toplevel*>(
            QGuiApplication::platformNativeInterface()->nativeResourceForWindow("xdg_toplevel",
                                                                                handle));
        if (toplevel != nullptr) {
            xdg_toplevel_unset_maximized(toplevel);
        }
        handle->setWindowStates(handle->windowStates() & ~Qt::WindowMaximized);
    });
}

void choosePlainTitleBar() {
    if (!qEnvironmentVariableIsSet("QT_WAYLAND_DECORATION")) {
        qputenv("QT_WAYLAND_DECORATION", "bradient");
    }
}

} // namespace tavelune::gnome
