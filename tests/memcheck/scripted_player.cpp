// A scripted player, preloaded into the real program (LD_PRELOAD=libtavelune_player.so tavelune)
// so that a memory checker can watch a whole run of the unchanged program, here on the offscreen
// platform: both settings answered wrongly then rightly, whole turns, wrong keys of every kind,
// the rules box, a lost game answered "Oui", then one answered "Non", which ends the program.
// It starts with the application, waits for the game window after the splash, reads the board
// from the squares' accessible descriptions and types into the window as the keyboard would.
// The program then exits 0; 3 when the player gets stuck, 4 when the program ends before the
// player has played it all.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

// What square k shows, as the game window describes it: "au repos", "allumée" or "chiffre D".
QString shown(const QWidget& game, int k) {
    const auto* square = game.findChild<QWidget*>(QStringLiteral("bt(%1)").arg(k));
    return square != nullptr ? square->accessibleDescription() : QString();
}

// The lit square, 0 when none is lit.
int litSquare(const QWidget& game) {
    for (int k = 1; k <= 9; ++k) {
        if (shown(game, k) == QStringLiteral("allumée")) {
            return k;
        }
    }
    return 0;
}

// The digit a square shows, 0 when none shows one.
int shownDigit(const QWidget& game) {
    for (int k = 1; k <= 9; ++k) {
        const QString what = shown(game, k);
        if (what.startsWith(QStringLiteral("chiffre "))) {
            return what.back().digitValue();
        }
    }
    return 0;
}

class Player : public QObject {
public:
    explicit Player(QObject* parent) : QObject(parent) {
        plan();
        connect(&poll_, &QTimer::timeout, this, &Player::step);
        poll_.start(10);
        // Under a memory checker the whole run takes a minute or two here, and took ten on an
        // emulated machine (Debian 13 for arm64): ten minutes without a step taken is stuck.
        idle_.setSingleShot(true);
        idle_.setInterval(600'000);
        connect(&idle_, &QTimer::timeout, this, [this] { stuck("no step taken for 10 minutes"); });
        idle_.start();
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            if (!steps_.empty() || !answers_.empty()) {
                std::fprintf(stderr, "scripted player: the program ended with %zu steps left\n",
                             steps_.size());
                std::fflush(stderr);
                std::_Exit(4);
            }
        });
    }

private:
    using Ready = bool (*)(const QWidget& game);
    struct Step {
        std::function<bool(const QWidget&)> ready;
        std::function<void(QWidget&)> act;
    };

    static bool always(const QWidget&) { return true; }
    static bool lit(const QWidget& game) { return litSquare(game) != 0; }
    static bool digitShown(const QWidget& game) { return shownDigit(game) != 0; }

    // The game window, once the splash has handed over.
    static QWidget* gameWindow() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QStringLiteral("Tavelune") && window->isVisible()) {
                return window;
            }
        }
        return nullptr;
    }

    void then(std::function<bool(const QWidget&)> ready, std::function<void(QWidget&)> act) {
        steps_.push_back({std::move(ready), std::move(act)});
    }

    // A menu command, run from an event of its own: a box it opens waits in its own loop, in
    // which this player keeps playing.
    void command(const char* item, std::deque<QString> replies = {}) {
        then(always, [this, item, replies](QWidget& game) {
            replies_ = replies;
            auto* action = game.findChild<QAction*>(QLatin1String(item));
            if (action == nullptr) {
                stuck(item);
            }
            QTimer::singleShot(0, action, &QAction::trigger);
        });
    }

    // The awaited digit: the lit square's own, or the digit it shows.
    void awaitedDigit(Ready when) {
        then(when, [when](QWidget& game) {
            const int digit = when == lit ? litSquare(game) : shownDigit(game);
            QTest::keyClick(&game, static_cast<char>('0' + digit));
        });
    }

    // A typed character that is not the awaited digit.
    void typed(Ready when, const QString& text, Qt::Key key = Qt::Key_unknown,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        then(when, [=](QWidget& game) {
            QTest::sendKeyEvent(QTest::Click, &game, key, text, modifiers);
        });
    }

    void plan() {
        command("erreurs",
                {QStringLiteral("abc"), QString(), QStringLiteral("50.6"), QStringLiteral("50")});
        command("Vitesse", {QString(), QStringLiteral("99.9"), QStringLiteral("4000.5"),
                            QStringLiteral("1000")});
        command("Nouveau");
        for (int turn = 0; turn < 3; ++turn) {
            awaitedDigit(lit);
            awaitedDigit(digitShown);
        }
        awaitedDigit(lit);
        typed(digitShown, QStringLiteral("a"), Qt::Key_A);
        typed(lit, QStringLiteral("\r"), Qt::Key_Return);
        typed(lit, QStringLiteral("\x1b"), Qt::Key_Escape);
        typed(lit, QStringLiteral("é"));
        typed(lit, QString::fromUtf8("٣"));
        typed(lit, QString::fromUtf8("😀"));
        typed(lit, QStringLiteral("\x01"), Qt::Key_A, Qt::ControlModifier);
        typed(lit, QStringLiteral("0"), Qt::Key_0, Qt::KeypadModifier);
        // The limit at 1: the game is lost at its third tick. The first loss is answered "Oui",
        // the second "Non".
        command("erreurs", {QStringLiteral("1")});
        answers_ = {true, false};
        command("Nouveau");
        then([this](const QWidget&) { return answers_.size() == 1; }, [](QWidget&) {});
        command("comment");
        command("Nouveau"); // lost again, answered "Non": the program ends
    }

    void step() {
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->isVisible()) {
            answer(box);
            idle_.start();
            return;
        }
        QWidget* game = gameWindow();
        if (game == nullptr || steps_.empty() || !steps_.front().ready(*game)) {
            return;
        }
        const Step next = steps_.front();
        steps_.pop_front();
        next.act(*game);
        idle_.start();
    }

    void answer(QWidget* box) {
        if (auto* input = qobject_cast<QInputDialog*>(box)) {
            if (replies_.empty()) {
                stuck("an input box with no reply left");
            }
            input->setTextValue(replies_.front());
            replies_.pop_front();
            click(box, QStringLiteral("OK"));
        } else if (box->windowTitle() == QLatin1String("FIN")) {
            if (answers_.empty()) {
                stuck("a game-over question with no answer left");
            }
            const bool yes = answers_.front();
            answers_.pop_front();
            click(box, yes ? QStringLiteral("Oui") : QStringLiteral("Non"));
        } else if (qobject_cast<QMessageBox*>(box) != nullptr) {
            click(box, QStringLiteral("OK"));
        }
    }

    void click(QWidget* box, const QString& text) {
        for (QAbstractButton* button : box->findChildren<QAbstractButton*>()) {
            if (button->isVisible() && button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        }
        stuck("a box without the button");
    }

    [[noreturn]] void stuck(const char* why) {
        std::fprintf(stderr, "scripted player: stuck: %s (%zu steps left)\n", why, steps_.size());
        std::fflush(stderr);
        std::_Exit(3);
    }

    QTimer poll_;
    QTimer idle_; // restarted at every step taken
    std::deque<Step> steps_;
    std::deque<QString> replies_;
    std::deque<bool> answers_;
};

// Runs as the application is made, before the program shows its first window.
void startPlayer() {
    new Player(QCoreApplication::instance());
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(startPlayer)
