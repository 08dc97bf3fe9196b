/*
 * Lets a test drive code that blocks inside a modal box or the application's event loop. Watchers
 * are armed before the blocking call; their timers then tick inside the box's own event loop, find
 * the box and hand it to the test's action. Unfired watchers share one owner object, through which
 * they can be dropped together. A message handler separately turns Qt warnings into test failures.
 */
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

namespace tavelune::testing {

namespace {

// The handler that failingHandler replaced; null until failOnQtWarnings() runs.
QtMessageHandler qtTestHandler = nullptr;

void failingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (qtTestHandler != nullptr) {
        qtTestHandler(type, context, message);
    }
    // The offscreen platform cannot pass a window's fixed size on to a window manager, and says
    // so for every message and input box: a fact of the test platform, not of the program.
    if (message == QLatin1String("This plugin does not support propagateSizeHints()")) {
        return;
    }
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) {
        QTest::qFail(qPrintable(QStringLiteral("Qt warning: ") + message),
                     context.file != nullptr ? context.file : __FILE__, context.line);
    }
}

// Owns the pollers of whenModalOpens.
QObject& watchers() {
    // Created on first use and parented to qApp, so the application object must already exist for
    // it to be owned.
    static auto* owner = new QObject(qApp);
    return *owner;
}

} // namespace

void failOnQtWarnings() {
    qtTestHandler = qInstallMessageHandler(failingHandler);
}

void whenModalOpens(std::function<void(QWidget* box)> action) {
    auto* poll = new QTimer(&watchers());
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action = std::move(action)] {
        QWidget* box = QApplication::activeModalWidget();
        if (box == nullptr || !box->isVisible()) {
            return;
        }
        // Stopped before the action runs: an action that enters another event loop would otherwise
        // be started again by the next tick. Deletion is deferred because the running lambda, with
        // its captured action, belongs to this timer's connection.
        poll->stop();
        poll->deleteLater();
        action(box);
    });
    poll->start();
}

std::shared_ptr<bool> whenMessageBoxOpens(const QString& title,
                                          std::function<void(QMessageBox* box)> action) {
    auto seen = std::make_shared<bool>(false);
    whenModalOpens([seen, title, action = std::move(action)](QWidget* widget) {
        *seen = true;
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr || box->windowTitle() != title) {
            // Closed before QFAIL, which returns from the lambda; a box left open would keep the
            // code under test waiting.
            widget->close();
            QFAIL(qPrintable(QStringLiteral("expected the message box \"%1\", got \"%2\"")
                                 .arg(title, widget->windowTitle())));
        }
        action(box);
    });
    return seen;
}

void stopWatchingModals() {
    qDeleteAll(watchers().children());
}

QAbstractButton* buttonWithText(QWidget* box, const QString& text) {
    for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
        if (button->isVisible() && button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

void clickButton(QWidget* box, const QString& text) {
    QAbstractButton* button = buttonWithText(box, text);
    // On failure this returns, so the click never gets a null button.
    QVERIFY2(button != nullptr, qPrintable(QStringLiteral("no button \"%1\"").arg(text)));
    QTest::mouseClick(button, Qt::LeftButton);
}

void fireTimeout(QObject* timer) {
    QVERIFY(timer != nullptr);
    QVERIFY(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

int runUntilProgramEnds(const std::function<void()>& start) {
    // Queued until exec() is running, since an exit() called before that would have no effect.
    QTimer::singleShot(0, qApp, start);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(-1); });
    guard.start(60000);
    return QCoreApplication::exec();
}

} // namespace tavelune::testing
