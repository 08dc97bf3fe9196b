// The game window: its layout, menus and shortcuts, key preview, the turn through real key
// events, the settings and game-over boxes, and the rules box holding the game's ticks.
#include "core/texts.h"
#include "ui/game_layout.h"
#include "ui/game_window.h"
#include "ui/spoken_cues.h"
#include "ui/toolkit.h"
#include "ui_test_support.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

using namespace tavelune;

namespace {

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
// The announcements made to screen readers, in turn.
QStringList announced;

void recordAnnouncement(QAccessibleEvent* event) {
    if (event->type() == QAccessible::Announcement) {
        announced.push_back(static_cast<QAccessibleAnnouncementEvent*>(event)->message());
    }
}
#endif

// The window's scale factor: 1, or 2 when the suite runs again with QT_SCALE_FACTOR=2.
int scale() {
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
               : 1;
}

// A picture as the screen must show it: each of its pixels a sharp square block of the scale's
// size, never blurred.
QImage resourcePicture(const QString& name) {
    const QImage picture =
        QImage(QStringLiteral(":/pictures/%1.png").arg(name)).convertToFormat(QImage::Format_RGB32);
    QImage onScreen =
        picture.scaled(picture.size() * scale(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    onScreen.setDevicePixelRatio(scale());
    return onScreen;
}

// What a control shows, in device pixels.
QImage shown(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QString square(int k) {
    return QStringLiteral("bt(%1)").arg(k);
}

// What a screen reader reads of a control: its accessible name, then its description if any.
QString spoken(QAccessibleInterface* control) {
    const QString description = control->text(QAccessible::Description);
    return description.isEmpty()
               ? control->text(QAccessible::Name)
               : QStringLiteral("%1 : %2").arg(control->text(QAccessible::Name), description);
}

} // namespace

class TestGameWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<GameWindow> window;

    QWidget* control(const QString& name) const {
        auto* widget = window->findChild<QWidget*>(name);
        if (widget == nullptr) {
            qFatal("no control %s", qPrintable(name));
        }
        return widget;
    }
    QTimer* timer1() const { return window->findChild<QTimer*>(QStringLiteral("Timer1")); }
    QAction* item(const QString& name) const { return window->findChild<QAction*>(name); }
    QString readAloud(const QString& name) const {
        return spoken(QAccessible::queryAccessibleInterface(control(name)));
    }
    QString text(const QString& name) const {
        return static_cast<QAbstractButton*>(control(name))->text();
    }
    Etat etat() const { return window->gameState().etat; }
    int touche() const { return window->gameState().touche; }
    int numero() const { return window->gameState().numero; }
    void tick() const { testing::fireTimeout(timer1()); }
    // A key as the player types it, delivered to the control that has the focus.
    // After a modal box the offscreen platform leaves no window active, as a player's click
    // on the window would.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        if (!window->isActiveWindow()) {
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window.get()));
        }
        QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    }
    static Qt::Key digitKey(int d) { return static_cast<Qt::Key>(Qt::Key_0 + d); }

    // What the window says of the event just handled, which it then says: its cues are said
    // once the event's handler has returned.
    QString said() const {
        SpokenCues* cues = nullptr;
        for (QObject* child : window->children()) {
            cues = cues != nullptr ? cues : dynamic_cast<SpokenCues*>(child);
        }
        if (cues == nullptr) {
            qFatal("the window has no spoken cues");
        }
        const QString words = cues->utterance();
        QCoreApplication::sendPostedEvents(cues, QEvent::MetaCall);
        if (!cues->utterance().isEmpty()) {
            qFatal("'%s' was not said once the event was handled", qPrintable(words));
        }
        return words;
    }

    // GO, then the first tick lights a square.
    void startTurn() {
        item(QStringLiteral("Nouveau"))->trigger();
        tick();
        QCOMPARE(etat(), Etat::SquareLit);
    }

    // Runs a settings command, answering its input boxes with the replies in turn (a null
    // reply chooses Annuler); returns the number of boxes it asked. A box beyond the replies
    // fails the test and is given the default text, which ends the command.
    int answerInputBoxes(const QStringList& replies, const QString& title) {
        auto remaining = std::make_shared<QStringList>(replies);
        auto asked = std::make_shared<int>(0);
        auto answer = std::make_shared<std::function<void(QWidget*)>>();
        // The answer arms itself again for the next box; it holds itself weakly, or it would
        // never be freed.
        const std::weak_ptr<std::function<void(QWidget*)>> again = answer;
        *answer = [=](QWidget* box) {
            ++*asked;
            QCOMPARE(box->windowTitle(), title);
            if (remaining->isEmpty()) {
                testing::clickButton(box, QStringLiteral("OK"));
                QFAIL("asked once more than expected");
            }
            const QString reply = remaining->takeFirst();
            testing::whenModalOpens(*again.lock());
            if (reply.isNull()) {
                testing::clickButton(box, QStringLiteral("Annuler"));
                return;
            }
            box->findChild<QLineEdit*>()->setText(reply);
            testing::clickButton(box, QStringLiteral("OK"));
        };
        testing::whenModalOpens(*answer);
        item(title == QLatin1String("VITESSE") ? QStringLiteral("Vitesse")
                                               : QStringLiteral("erreurs"))
            ->trigger();
        testing::stopWatchingModals(); // the one armed for a box that never came
        return *asked;
    }

private slots:
    void initTestCase() { testing::failOnQtWarnings(); }

    void init() {
        window = std::make_unique<GameWindow>(QStringLiteral("/opt/tavelune"));
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void cleanup() {
        testing::stopWatchingModals();
        window.reset();
    }

    // Every control at its place, converted from twips to the nearest pixel, inside the window
    // under its menu bar; the squares take the size of their picture.
    void layout_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::newRow("Image1") << "Image1" << QRect(0, 0, 640, 480);
        QTest::newRow("Label1") << "Label1" << QRect(187, 259, 123, 73);
        QTest::newRow("Label2") << "Label2" << QRect(310, 259, 116, 73);
        QTest::newRow("score") << "score" << QRect(194, 288, 109, 37);
        QTest::newRow("ERREUR") << "ERREUR" << QRect(317, 288, 102, 37);
        QTest::newRow("bt(7)") << "bt(7)" << QRect(187, 22, 78, 78);
        QTest::newRow("bt(8)") << "bt(8)" << QRect(266, 22, 78, 78);
        QTest::newRow("bt(9)") << "bt(9)" << QRect(346, 22, 78, 78);
        QTest::newRow("bt(4)") << "bt(4)" << QRect(187, 101, 78, 78);
        QTest::newRow("bt(5)") << "bt(5)" << QRect(266, 101, 78, 78);
        QTest::newRow("bt(6)") << "bt(6)" << QRect(346, 101, 78, 78);
        QTest::newRow("bt(1)") << "bt(1)" << QRect(187, 180, 78, 78);
        QTest::newRow("bt(2)") << "bt(2)" << QRect(266, 180, 78, 78);
        QTest::newRow("bt(3)") << "bt(3)" << QRect(346, 180, 78, 78);
        QTest::newRow("Picture1") << "Picture1" << QRect(518, 0, 78, 78);
        QTest::newRow("Picture2") << "Picture2" << QRect(518, 86, 78, 78);
        QTest::newRow("nb(1)") << "nb(1)" << QRect(526, 173, 78, 78);
        QTest::newRow("nb(3)") << "nb(3)" << QRect(526, 202, 79, 79);
        QTest::newRow("nb(9)") << "nb(9)" << QRect(526, 288, 78, 78);
    }
    void layout() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QCOMPARE(control(name)->geometry(), rect);
        QCOMPARE(control(name)->parentWidget(), window->centralWidget());
    }

    // Every control the layout names has its corner at its twips place (a control holding a
    // picture takes the picture's size), the window creates them in the layout's order, bottom
    // of the drawing order first, and it has no other control.
    void everyControlFromTheLayout() {
        QStringList created;
        for (const QObject* child : window->centralWidget()->children()) {
            if (child->isWidgetType()) {
                created << child->objectName();
            }
        }
        QStringList laidOut;
        for (const TwipsPlace& place : kGameLayout) {
            const QString name = QString::fromLatin1(place.name);
            laidOut << name;
            QCOMPARE(
                control(name)->pos(),
                toolkit::twipsRect(place.left, place.top, place.width, place.height).topLeft());
        }
        QCOMPARE(created, laidOut);
    }

    // The window is the menu bar over the 640 x 480 picture, fixed, with no maximise button,
    // and centred on the screen.
    void windowShape() {
        QCOMPARE(window->devicePixelRatio(), scale());
        QCOMPARE(window->objectName(), QStringLiteral("Tavelune"));
        QCOMPARE(window->windowTitle(), QStringLiteral("Tavelune"));
        QVERIFY(!window->windowIcon().isNull());
        const int menuHeight = window->menuBar()->height();
        QVERIFY(menuHeight > 0);
        QCOMPARE(window->centralWidget()->geometry(), QRect(0, menuHeight, 640, 480));
        QCOMPARE(window->size(), QSize(640, menuHeight + 480));
        QCOMPARE(window->minimumSize(), window->maximumSize());
        const Qt::WindowFlags flags = window->windowFlags();
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(flags.testFlag(Qt::WindowTitleHint));
        // Centred to the pixel: the gaps either side differ by the odd pixel at most. At scale 2
        // the offscreen platform's fake one-pixel frame lands on half pixels and shifts the
        // window by its own rounding; the smoke test checks the centring on a real X server.
        if (scale() == 1) {
            const QRect screen = QGuiApplication::primaryScreen()->geometry();
            const QRect outer = window->frameGeometry();
            QVERIFY(std::abs((outer.left() - screen.left()) - (screen.right() - outer.right())) <=
                    1);
            QVERIFY(std::abs((outer.top() - screen.top()) - (screen.bottom() - outer.bottom())) <=
                    1);
        }
    }

    // Drawing order: the background under the labels, Label2 over Label1, the squares and the
    // counters over the labels, ERREUR on top.
    void drawingOrder() {
        QStringList order;
        for (QObject* child : window->centralWidget()->children()) {
            if (child->isWidgetType() && static_cast<QWidget*>(child)->isVisible()) {
                order << child->objectName();
            }
        }
        QCOMPARE(order,
                 QStringList({"Image1", "Label1", "Label2", "bt(1)", "bt(2)", "bt(3)", "bt(4)",
                              "bt(5)", "bt(6)", "bt(7)", "bt(8)", "bt(9)", "score", "ERREUR"}));
    }

    // Counters and labels: texts, colours, fonts.
    void displays() {
        QCOMPARE(text("score"), QStringLiteral("0"));
        QCOMPARE(text("ERREUR"), QStringLiteral("0"));
        auto* scoreButton = static_cast<QPushButton*>(control("score"));
        auto* erreurButton = static_cast<QPushButton*>(control("ERREUR"));
        QVERIFY(scoreButton->isFlat());
        QVERIFY(!erreurButton->isFlat());
        QCOMPARE(scoreButton->font().family(), QStringLiteral("Abril Fatface"));
        QVERIFY(!scoreButton->font().bold());
        QVERIFY(erreurButton->font().bold());
        auto* label1 = static_cast<QLabel*>(control("Label1"));
        auto* label2 = static_cast<QLabel*>(control("Label2"));
        QCOMPARE(label1->text(), QStringLiteral("SCORE"));
        QCOMPARE(label2->text(), QStringLiteral("ERREURS"));
        QCOMPARE(label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
        QCOMPARE(label1->font().family(), QStringLiteral("Arimo"));
        QVERIFY(label1->font().bold());
        // What the player sees: the label's text colour somewhere in its top part.
        const QImage top1 = shown(label1).copy(0, 0, label1->width() * scale(), 20 * scale());
        const QImage top2 = shown(label2).copy(0, 0, label2->width() * scale(), 20 * scale());
        const auto contains = [](const QImage& image, QRgb colour) {
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                        return true;
                    }
                }
            }
            return false;
        };
        QVERIFY(contains(top1, qRgb(255, 0, 0)));
        QVERIFY(contains(top2, qRgb(0, 128, 0)));
    }

    // What a screen reader reads: the counters' label then value, each square's name and what it
    // shows, following the game.
    void accessibility() {
        QCOMPARE(control("Label1")->accessibleName(), QStringLiteral("Intitulé du score"));
        QCOMPARE(control("Label2")->accessibleName(), QStringLiteral("Intitulé des erreurs"));
        QCOMPARE(readAloud("score"), QStringLiteral("Score : 0"));
        QCOMPARE(readAloud("ERREUR"), QStringLiteral("Erreurs : 0"));
        QCOMPARE(readAloud(square(5)), QStringLiteral("Case 5 : au repos"));
        startTurn();
        const int k = touche();
        QCOMPARE(readAloud(square(k)), QStringLiteral("Case %1 : allumée").arg(k));
        type(digitKey(k));
        QCOMPARE(readAloud("score"), QStringLiteral("Score : 1"));
        QCOMPARE(readAloud(square(k)), QStringLiteral("Case %1 : chiffre %2").arg(k).arg(numero()));
        type(Qt::Key_A);
        QCOMPARE(readAloud("ERREUR"), QStringLiteral("Erreurs : 1"));
        QCOMPARE(readAloud(square(k)), QStringLiteral("Case %1 : au repos").arg(k));
        QCOMPARE(readAloud("score"), QStringLiteral("Score : 1"));
    }

    // What a player who cannot see the screen hears: one utterance for each event of the game,
    // the square that lit or the digit that appeared first, then the counts that changed; the
    // score is left out with a digit, which says the point was won.
    void spokenCues() {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        announced.clear();
        const QAccessible::UpdateHandler previous =
            QAccessible::installUpdateHandler(recordAnnouncement);
#endif
        QStringList heard;
        const auto expect = [&](const QString& words) {
            const QString spoken = said();
            if (!spoken.isEmpty()) {
                heard << spoken;
            }
            return spoken == words ? QString()
                                   : QStringLiteral("said '%1', not '%2'").arg(spoken, words);
        };
        type(Qt::Key_F2);
        QCOMPARE(expect({}), QString()); // the counters were at 0 already
        tick();
        const int k = touche();
        QCOMPARE(expect(QStringLiteral("Case %1").arg(k)), QString());
        type(digitKey(k));
        const int d = numero();
        QCOMPARE(expect(QString::number(d)), QString());
        type(digitKey(d));
        QCOMPARE(expect(QStringLiteral("Score : 2")), QString());
        tick();
        QCOMPARE(expect(QStringLiteral("Case %1").arg(touche())), QString());
        type(Qt::Key_A);
        QCOMPARE(expect(QStringLiteral("Erreurs : 2")), QString());
        tick();
        QCOMPARE(expect(QStringLiteral("Case %1").arg(touche())), QString());
        tick(); // the lit square missed
        QCOMPARE(expect(QStringLiteral("Case %1, Erreurs : 4").arg(touche())), QString());
        type(Qt::Key_F2);
        QCOMPARE(expect(QStringLiteral("Score : 0, Erreurs : 0")), QString());
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
        QAccessible::installUpdateHandler(previous);
        QCOMPARE(announced, heard);
#endif
    }

    // A square shows the picture copied into it and takes its size: 79 px with the 3.
    void squarePictures() {
        QCOMPARE(shown(control(square(2))), resourcePicture(QStringLiteral("square-rest")));
        window->showLit(2);
        QCOMPARE(shown(control(square(2))), resourcePicture(QStringLiteral("square-lit")));
        for (int d = 1; d <= 9; ++d) {
            window->showDigit(2, d);
            const QImage expected = resourcePicture(QStringLiteral("digit-%1").arg(d));
            QCOMPARE(shown(control(square(2))), expected);
            QCOMPARE(control(square(2))->geometry(),
                     QRect(QPoint(266, 180), expected.size() / scale()));
        }
        QCOMPARE(control(square(2))->size(), QSize(78, 78));
        window->showDigit(2, 3);
        QCOMPARE(control(square(2))->size(), QSize(79, 79));
        window->showRest(2);
        QCOMPARE(control(square(2))->geometry(), QRect(266, 180, 78, 78));
    }

    // Menus in order, captions without access keys, the two shortcuts.
    void menus() {
        const QMenuBar* bar = window->menuBar();
        QVERIFY(!bar->isNativeMenuBar());
        struct Item {
            const char* menu;
            const char* name;
            const char* caption;
            QKeySequence shortcut;
        };
        const Item items[] = {{"Jeu", "Nouveau", "GO", Qt::Key_F2},
                              {"Jeu", "Quiter", "Quiter", {}},
                              {"Option", "Vitesse", "Vitesse", {}},
                              {"Option", "erreurs", "Nombre d'erreurs", {}},
                              {"Aide", "comment", "Comment jouer", Qt::Key_F1}};
        QStringList titles;
        for (QAction* menuAction : bar->actions()) {
            titles << menuAction->text();
        }
        QCOMPARE(titles, QStringList({"Jeu", "Option", "Aide"}));
        for (const Item& expected : items) {
            auto* menu = window->findChild<QMenu*>(QLatin1String(expected.menu));
            QVERIFY(menu != nullptr);
            QAction* action = item(QLatin1String(expected.name));
            QVERIFY2(action != nullptr, expected.name);
            QVERIFY(menu->actions().contains(action));
            QCOMPARE(action->text(), QLatin1String(expected.caption));
            QCOMPARE(action->shortcut(), expected.shortcut);
        }
        QCOMPARE(
            window->findChild<QMenu*>(QStringLiteral("Jeu"))->actions().indexOf(item("Quiter")), 1);
    }

    // F2 chooses GO: the timer starts at the starting interval.
    void f2StartsTheGame() {
        QCOMPARE(timer1()->isActive(), false);
        type(Qt::Key_F2);
        QVERIFY(timer1()->isActive());
        QCOMPARE(timer1()->interval(), 3000);
        QCOMPARE(timer1()->timerType(), Qt::PreciseTimer);
        QCOMPARE(window->tickInterval(), 3000);
    }

    // A whole turn through real key events: the lit square's digit, then the digit it shows.
    void wholeTurn() {
        type(Qt::Key_F2);
        type(Qt::Key_5); // no turn yet: nothing happens
        QCOMPARE(text("ERREUR"), QStringLiteral("0"));
        tick();
        QCOMPARE(etat(), Etat::SquareLit);
        const int k = touche();
        QCOMPARE(shown(control(square(k))), resourcePicture(QStringLiteral("square-lit")));
        type(digitKey(k));
        QCOMPARE(text("score"), QStringLiteral("1"));
        QCOMPARE(etat(), Etat::DigitShown);
        const int d = numero();
        QVERIFY(d != k);
        QCOMPARE(shown(control(square(k))), resourcePicture(QStringLiteral("digit-%1").arg(d)));
        QCOMPARE(window->tickInterval(), 2990);
        type(digitKey(d), Qt::KeypadModifier); // the keypad's digits are the same characters
        QCOMPARE(text("score"), QStringLiteral("2"));
        QCOMPARE(etat(), Etat::NoTurn);
        QCOMPARE(shown(control(square(k))), resourcePicture(QStringLiteral("square-rest")));
        QCOMPARE(window->tickInterval(), 2980);
        tick();
        QCOMPARE(text("ERREUR"), QStringLiteral("0"));
        QCOMPARE(etat(), Etat::SquareLit);
    }

    // With a turn pending, every typed character counts as a wrong key whatever has the focus;
    // keys that type no character do nothing.
    void keyPreview_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("counts");
        const int none = Qt::NoModifier;
        QTest::newRow("letter") << square(1) << int(Qt::Key_A) << none << true;
        QTest::newRow("capital letter")
            << square(3) << int(Qt::Key_A) << int(Qt::ShiftModifier) << true;
        QTest::newRow("Enter on score") << "score" << int(Qt::Key_Return) << none << true;
        QTest::newRow("keypad Enter on ERREUR")
            << "ERREUR" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
        QTest::newRow("Space on ERREUR") << "ERREUR" << int(Qt::Key_Space) << none << true;
        QTest::newRow("Escape") << square(1) << int(Qt::Key_Escape) << none << true;
        QTest::newRow("Shift") << square(1) << int(Qt::Key_Shift) << none << false;
        QTest::newRow("arrow") << "score" << int(Qt::Key_Left) << none << false;
        QTest::newRow("keypad 7 without Num Lock")
            << square(1) << int(Qt::Key_Home) << int(Qt::KeypadModifier) << false;
        QTest::newRow("F3") << square(1) << int(Qt::Key_F3) << none << false;
        QTest::newRow("Delete") << square(1) << int(Qt::Key_Delete) << none << false;
    }
    void keyPreview() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, counts);
        startTurn();
        const int k = touche();
        control(focus)->setFocus();
        QSignalSpy clicks(
            static_cast<QAbstractButton*>(control(focus == "score" ? "score" : "ERREUR")),
            &QAbstractButton::clicked);
        QTest::keyClick(control(focus), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(etat(), counts ? Etat::NoTurn : Etat::SquareLit);
        QCOMPARE(text("ERREUR"), counts ? QStringLiteral("2") : QStringLiteral("0"));
        QCOMPARE(control(square(k))->accessibleDescription(),
                 counts ? QStringLiteral("au repos") : QStringLiteral("allumée"));
        QCOMPARE(clicks.count(), 0); // the buttons themselves do nothing
    }

    // F1 opens the rules, it is no wrong key: after the box the pending turn survives the reset.
    void f1IsNoCharacter() {
        startTurn();
        bool seen = false;
        testing::whenModalOpens([&](QWidget* box) {
            seen = true;
            testing::clickButton(box, QStringLiteral("OK"));
        });
        type(Qt::Key_F1);
        QVERIFY(seen);
        QCOMPARE(etat(), Etat::SquareLit);
        QCOMPARE(text("ERREUR"), QStringLiteral("0"));
    }

    // A held key types its character again: the repeat of the first point's digit is a wrong
    // key for the digit stage.
    void autoRepeatTypesAgain() {
        startTurn();
        const int k = touche();
        QWidget* focus = QApplication::focusWidget();
        const QString digit = QString::number(k);
        QKeyEvent press(QEvent::KeyPress, digitKey(k), Qt::NoModifier, digit);
        QApplication::sendEvent(focus, &press);
        QCOMPARE(etat(), Etat::DigitShown);
        QKeyEvent repeat(QEvent::KeyPress, digitKey(k), Qt::NoModifier, digit, true);
        QApplication::sendEvent(focus, &repeat);
        QCOMPARE(etat(), Etat::NoTurn);
        QCOMPARE(text("score"), QStringLiteral("1"));
        QCOMPARE(text("ERREUR"), QStringLiteral("1"));
    }

    // Tab and Shift+Tab move the focus along bt(1)..bt(9), score, ERREUR and type nothing.
    void tabOrder() {
        startTurn();
        QCOMPARE(QApplication::focusWidget(), control(square(1)));
        QStringList visited;
        for (int i = 0; i < 11; ++i) {
            type(Qt::Key_Tab);
            visited << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(visited, QStringList({"bt(2)", "bt(3)", "bt(4)", "bt(5)", "bt(6)", "bt(7)",
                                       "bt(8)", "bt(9)", "score", "ERREUR", "bt(1)"}));
        type(Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget(), control("ERREUR"));
        QCOMPARE(etat(), Etat::SquareLit);
        QCOMPARE(text("ERREUR"), QStringLiteral("0"));
    }

    // The rules box, opened with the game running, holds every tick until it is closed; then
    // the reset stops the game with both counters at 0.
    void rulesBoxHoldsTicks() {
        startTurn();
        const int k = touche();
        type(digitKey(k));
        QCOMPARE(text("score"), QStringLiteral("1"));
        const auto seen =
            testing::whenMessageBoxOpens(QStringLiteral("LE JEU"), [&](QMessageBox* box) {
                QCOMPARE(box->text(), QString::fromUtf8(texts::kRulesText).replace('\r', '\n'));
                QVERIFY(timer1()->isActive()); // not stopped before the box
                for (int i = 0; i < 3; ++i) {
                    tick();
                }
                QCOMPARE(etat(), Etat::DigitShown);
                QCOMPARE(text("ERREUR"), QStringLiteral("0"));
                testing::clickButton(box, QStringLiteral("OK"));
            });
        item(QStringLiteral("comment"))->trigger();
        QVERIFY(*seen);
        QCOMPARE(window->tickInterval(), 0);
        QCOMPARE(text("score"), QStringLiteral("0"));
        QCOMPARE(text("ERREUR"), QStringLiteral("0"));
        QCOMPARE(shown(control(square(k))), resourcePicture(QStringLiteral("square-rest")));
    }

    // The settings ask through the real input box until the reply is in range.
    void speedSetting() {
        QCOMPARE(answerInputBoxes({"99.9", "abc", "4000.5", "150.5"}, QStringLiteral("VITESSE")),
                 4);
        QCOMPARE(window->gameState().delai, 150.5);
        type(Qt::Key_F2);
        QCOMPARE(window->tickInterval(), 150); // half to even
    }

    void errorLimitSetting() {
        QCOMPARE(answerInputBoxes({"", "50.6", "0.4", "0.6"}, QStringLiteral("ERREURS")), 4);
        QCOMPARE(window->gameState().maxerreurs, 1);
    }

    // Annuler asks again too: there is no way out without a valid value.
    void cancelAsksAgain() {
        QCOMPARE(answerInputBoxes({QString(), QString(), "5"}, QStringLiteral("ERREURS")), 3);
        QCOMPARE(window->gameState().maxerreurs, 5);
    }

    // Lost game, answered Oui: the game restarts stopped, the pending turn charged afresh.
    void gameOverOui() {
        answerInputBoxes({"1"}, QStringLiteral("ERREURS"));
        startTurn();
        tick(); // 2 errors, a new square
        QCOMPARE(text("ERREUR"), QStringLiteral("2"));
        const auto seen =
            testing::whenMessageBoxOpens(QStringLiteral("FIN"), [&](QMessageBox* box) {
                QCOMPARE(box->text(), QStringLiteral("Vous avez perdu\nOn recommence ?"));
                QCOMPARE(box->icon(), QMessageBox::Question);
                QCOMPARE(window->tickInterval(), 0);
                testing::clickButton(box, QStringLiteral("Oui"));
            });
        tick();
        QVERIFY(*seen);
        QVERIFY(window->isVisible());
        QCOMPARE(text("score"), QStringLiteral("0"));
        QCOMPARE(text("ERREUR"), QStringLiteral("2"));
        QCOMPARE(window->tickInterval(), 0);
    }

    // Lost game, answered Non: the program ends, every window closed.
    void gameOverNon() {
        answerInputBoxes({"1"}, QStringLiteral("ERREURS"));
        startTurn();
        tick();
        testing::whenModalOpens(
            [](QWidget* box) { testing::clickButton(box, QStringLiteral("Non")); });
        QCOMPARE(testing::runUntilProgramEnds([this] { tick(); }), 0);
        QVERIFY(!window->isVisible());
        QVERIFY(!timer1()->isActive());
    }

    // Quiter ends the program at once.
    void quiter() {
        type(Qt::Key_F2);
        QCOMPARE(
            testing::runUntilProgramEnds([this] { item(QStringLiteral("Quiter"))->trigger(); }), 0);
        QVERIFY(!window->isVisible());
        QVERIFY(!timer1()->isActive());
    }

    // Closing the window ends the program.
    void closingEnds() {
        QCOMPARE(testing::runUntilProgramEnds([this] { window->close(); }), 0);
        QVERIFY(!window->isVisible());
    }
};

QTEST_MAIN(TestGameWindow)
#include "test_game_window.moc"
