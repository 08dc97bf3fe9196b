// The title bar the game draws itself where the compositor draws none: the window's buttons but
// maximise, at the top of the window, following its width, leaving the keyboard to the game.
#include "ui/gnome/title_bar.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QTest>

using namespace tavelune;

namespace {

// A window of fixed size that counts the close requests it hears.
class Window final : public QWidget {
public:
    explicit Window(Qt::WindowFlags flags) : QWidget(nullptr, flags) { setFixedSize(300, 200); }
    int closeRequests = 0;

protected:
    void closeEvent(QCloseEvent* event) override {
        ++closeRequests;
        QWidget::closeEvent(event);
    }
};

QStringList buttonNames(const gnome::TitleBar& bar) {
    QStringList names;
    for (const QAbstractButton* button : bar.findChildren<QAbstractButton*>()) {
        names << button->accessibleName();
    }
    names.sort();
    return names;
}

} // namespace

class TestTitleBar : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { testing::failOnQtWarnings(); }

    // The buttons follow the window's flags, but for maximise, which a window of fixed size never
    // has, whatever its flags say.
    void buttons_data() {
        QTest::addColumn<int>("flags");
        QTest::addColumn<QStringList>("names");
        const Qt::WindowFlags game = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
        QTest::newRow("game window") << int(game) << QStringList{"Fermer", "Réduire"};
        QTest::newRow("with maximise asked")
            << int(game | Qt::WindowMaximizeButtonHint) << QStringList{"Fermer", "Réduire"};
        QTest::newRow("box") << int(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
                             << QStringList{"Fermer"};
    }
    void buttons() {
        QFETCH(int, flags);
        QFETCH(QStringList, names);
        Window window{Qt::WindowFlags(flags)};
        gnome::TitleBar bar(&window);
        QCOMPARE(buttonNames(bar), names);
        for (const QAbstractButton* button : bar.findChildren<QAbstractButton*>()) {
            QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        }
    }

    // Close asks the window to close, as the desktop's own close button does; minimise minimises.
    void buttonsAct() {
        Window window{Qt::Window | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint};
        auto* bar = new gnome::TitleBar(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bar->findChild<QAbstractButton*>(QStringLiteral("Réduire"))->click();
        QTRY_VERIFY(window.isMinimized());
        window.showNormal();
        bar->findChild<QAbstractButton*>(QStringLiteral("Fermer"))->click();
        QCOMPARE(window.closeRequests, 1);
        QVERIFY(!window.isVisible());
    }

    // Across the window's top, as wide as the window, and a double click maximises nothing.
    void placeAndDoubleClick() {
        Window window{Qt::Window | Qt::WindowCloseButtonHint};
        auto* bar = new gnome::TitleBar(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(bar->geometry(), QRect(0, 0, 300, gnome::TitleBar::kHeight));
        window.setFixedSize(420, 200);
        QCOMPARE(bar->geometry(), QRect(0, 0, 420, gnome::TitleBar::kHeight));
        auto* close = bar->findChild<QAbstractButton*>(QStringLiteral("Fermer"));
        QCOMPARE(close->geometry().right(), 420 - 8 - 1);
        QTest::mouseDClick(bar, Qt::LeftButton, {}, QPoint(100, 19));
        QCOMPARE(window.windowState(), Qt::WindowNoState);
        QCOMPARE(window.size(), QSize(420, 200));
    }
};

QTEST_MAIN(TestTitleBar)
#include "test_title_bar.moc"
