#pragma once

#include "core/engine.h"
#include "core/game_view.h"
#include "core/random_source.h"
#include "core/settings.h"
#include "hide_after_frame.h"

#include <QMainWindow>
#include <array>

class QKeyEvent;
class QLabel;
class QPushButton;
class QTimer;

namespace tavelune {

class PictureBox;
class SpokenCues;
class TimerWake;

// The game window "Tavelune": the board bt(1)..bt(9) on the background picture, the counters
// score and ERREUR, the menus, and the game's two message boxes. It turns Qt's events into the
// engine's operations and is the engine's view and the settings' input box.
//
// Every control carries its name as its Qt object name, array elements with their index in
// brackets: "bt(1)".."bt(9)", "nb(1)".."nb(9)", "score", "ERREUR", "Label1", "Label2",
// "Image1", "Picture1", "Picture2", "Timer1", and the menu items "Nouveau", "Quiter",
// "Vitesse", "erreurs", "comment" in the menus "Jeu", "Option", "Aide".
//
// The window sees every typed character before the control that has the focus and hands it to
// the engine; the controls never see it.
class GameWindow final : public HiddenAfterFrame<QMainWindow>, public GameView, public InputBox {
public:
    // programFolder: where the engine forms the point sounds' file names.
    explicit GameWindow(const QString& programFolder);
    ~GameWindow() override;

    // GameView
    void showRest(int k) override;
    void showLit(int k) override;
    void showDigit(int k, int d) override;
    std::string scoreText() const override;
    void setScoreText(const std::string& text) override;
    std::string erreurText() const override;
    void setErreurText(const std::string& text) override;
    int tickInterval() const override;
    void setTickInterval(int ms) override;
    void sizeAndCentre() override;
    void showRules() override;
    bool askPlayAgain() override;
    bool boxOpen() const override;
    void endProgram() override;
    void pointSound(const std::string& path) override;

    // InputBox
    std::string ask(const std::string& prompt, const std::string& title,
                    const std::string& defaultText) override;

    const GameState& gameState() const { return engine_.state(); }

    // The window's icon, which is also the program's own.
    static QIcon programIcon();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls(QWidget* inside);
    void buildMenus();
    void showPicture(int k, const PictureBox* holder, const QString& description);
    void centreIfFrameChanged();

    SplitMix64 random_;
    Engine engine_;

    PictureBox* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    PictureBox* Picture1 = nullptr;  // holds the lit-square picture
    PictureBox* Picture2 = nullptr;  // holds the square-at-rest picture
    std::array<PictureBox*, 9> nb{}; // nb[d - 1] holds the picture of digit d
    std::array<PictureBox*, 9> bt{}; // bt[k - 1] is square k
    QPushButton* score = nullptr;
    QPushButton* ERREUR = nullptr;
    QTimer* Timer1 = nullptr;
    TimerWake* timer1Wake_ = nullptr; // wakes the event loop when Timer1 is due
    SpokenCues* cues_ = nullptr;      // what a player who cannot see the screen hears

    // Outer size (title bar and borders included) that the window was last centred with. The
    // window manager tells the frame's size only once it has framed the window.
    QSize centredOuterSize_;
};

} // namespace tavelune
