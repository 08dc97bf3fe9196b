#pragma once

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWindow>

namespace tavelune::bench {

// A digit typed on a window, posted as the window system's key press and release are.
inline void postCharacter(QWindow* window, int digit) {
    const auto key = Qt::Key(Qt::Key_0 + digit);
    const QString text = QString::number(digit);
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
    QCoreApplication::postEvent(window,
                                new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
}

} // namespace tavelune::bench
