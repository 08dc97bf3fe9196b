// The real program as main() starts it -- splash, hand-over, game window, boxes, engine -- on the
// offscreen platform, played by a scripted player so that valgrind can watch a whole run: both
// settings answered wrongly then rightly, whole turns, wrong keys of every kind, the rules box,
// a lost game answered "Oui", then one answered "Non", which ends the program.
// Exits 0 when the program ends by that "Non"; 3 when the player gets stuck, 4 when the program
// ends before the player has played it all.
#include "ui/game_window.h"
#include "ui/program.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>

namespace {

using tavelune::GameWindow;

class Player : public QObject {
public:
    explicit Player(tavelune::Program& program) : program_(program) {
        plan();
        connect(&poll_, &QTimer::timeout, this, &Player::step);
        poll_.start(10);
        // Under valgrind the whole run takes a minute or two; far longer means it is stuck.
        QTimer::singleShot(600'000, this, [this] { stuck("the run took over 10 minutes"); });
    }

    bool playedItAll() const { return steps_.empty() && answers_.empty(); }

private:
    struct Step {
        std::function<bool(const GameWindow&)> ready;
        std::function<void(GameWindow&)> act;
    };

    static bool always(const GameWindow&) { return true; }
    static bool lit(const GameWindow& game) { return game.gameState().etat == 1; }
    static bool digitShown(const GameWindow& game) { return game.gameState().etat == 2; }

    void then(std::function<bool(const GameWindow&)> ready, std::function<void(GameWindow&)> act) {
        steps_.push_back({std::move(ready), std::move(act)});
    }

    // A menu command, run from an event of its own: a box it opens waits in its own loop, in
    // which this player keeps playing.
    void command(const char* item, std::deque<QString> replies = {}) {
        then(always, [this, item, replies](GameWindow& game) {
            replies_ = replies;
            auto* action = game.findChild<QAction*>(QLatin1String(item));
            if (action == nullptr) {
                stuck(item);
            }
            QTimer::singleShot(0, action, &QAction::trigger);
        });
    }

    // The awaited digit: the lit square's own, or the digit it shows.
    void awaitedDigit(bool (*when)(const GameWindow&)) {
        then(when, [when](GameWindow& game) {
            const auto& s = game.gameState();
            const int digit = when == lit ? s.touche : s.numero;
            QTest::keyClick(&game, static_cast<char>('0' + digit));
        });
    }

    // A typed character that is not the awaited digit.
    void typed(bool (*when)(const GameWindow&), const QString& text, Qt::Key key = Qt::Key_unknown,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        then(when, [=](GameWindow& game) {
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
        then([this](const GameWindow&) { return answers_.size() == 1; }, [](GameWindow&) {});
        command("comment");
        command("Nouveau"); // lost again, answered "Non": the program ends
    }

    void step() {
        if (QWidget* box = QApplication::activeModalWidget(); box != nullptr && box->isVisible()) {
            answer(box);
            return;
        }
        GameWindow* game = program_.gameWindow();
        if (game == nullptr || !game->isVisible() || steps_.empty() ||
            !steps_.front().ready(*game)) {
            return;
        }
        const Step next = steps_.front();
        steps_.pop_front();
        next.act(*game);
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
        std::fprintf(stderr, "offscreen_game: stuck: %s (%zu steps left)\n", why, steps_.size());
        std::fflush(stderr);
        std::_Exit(3);
    }

    tavelune::Program& program_;
    QTimer poll_;
    std::deque<Step> steps_;
    std::deque<QString> replies_;
    std::deque<bool> answers_;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tavelune"));
    QApplication::setDesktopFileName(QStringLiteral("tavelune"));
    tavelune::Program program;
    program.start();
    Player player(program);
    const int status = QApplication::exec();
    if (!player.playedItAll()) {
        std::fputs("offscreen_game: the program ended before the end of the game\n", stderr);
        return 4;
    }
    return status;
}
