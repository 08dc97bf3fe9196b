#include "core/engine.h"
#include "core/scripted/memory_view.h"
#include "scripted_random.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavelune::test {
namespace {

class EngineTest : public ::testing::Test {
protected:
    EngineTest() : engine(view, random, "/opt/tavelune") {}

    // GO, then a tick that lights square k.
    void startTurnOn(int k) {
        engine.go();
        lightOn(k);
    }
    void lightOn(int k) {
        random.draws.push_back(ScriptedRandom::landingOn(k));
        engine.tick();
    }
    // The first point of a turn, with the shown digit d.
    void firstPoint(int d) {
        random.draws.push_back(ScriptedRandom::landingOn(d));
        engine.key(U'0' + static_cast<char32_t>(engine.state().touche));
    }

    MemoryView view;
    ScriptedRandom random;
    Engine engine;
};

// The window's Load: everything at rest and stopped, settings at their defaults.
TEST_F(EngineTest, ResetShowsAFreshStoppedBoardWithDefaultSettings) {
    view.interval = 1234;
    engine.reset();
    EXPECT_EQ(view.board, ".........");
    EXPECT_EQ(view.score, "0");
    EXPECT_EQ(view.erreurs, "0");
    EXPECT_EQ(view.interval, 0);
    EXPECT_EQ(view.sizings, 1);
    EXPECT_EQ(engine.state().delai, 3000);
    EXPECT_EQ(engine.state().maxerreurs, 10);
    EXPECT_EQ(engine.state().etat, Etat::NoTurn);
}

// The defaults fill only values still unset: chosen settings survive every reset.
TEST_F(EngineTest, ResetKeepsChosenSettings) {
    engine.setDelai(150.5);
    engine.setMaxErreurs(3);
    engine.reset();
    EXPECT_EQ(engine.state().delai, 150.5);
    EXPECT_EQ(engine.state().maxerreurs, 3);
}

// GO starts the timer at delai rounded half to even and lights nothing before the first tick;
// a key typed before that tick does nothing.
TEST_F(EngineTest, GoStartsTheTimerAndLightsNothingUntilTheFirstTick) {
    struct Case {
        double delai;
        int interval;
    };
    for (const Case c : {Case{3000, 3000}, Case{150.5, 150}, Case{151.5, 152}, Case{100.4, 100},
                         Case{3999.6, 4000}}) {
        engine.setDelai(c.delai);
        engine.go();
        EXPECT_EQ(view.interval, c.interval) << "delai " << c.delai;
    }
    engine.key(U'5');
    EXPECT_EQ(view.board, ".........");
    EXPECT_EQ(view.score, "0");
    EXPECT_EQ(view.erreurs, "0");
    EXPECT_EQ(random.taken, 0);
}

// A square is the nearest integer to 10 r, halves to even, drawn again when it is 0 or 10.
TEST_F(EngineTest, TickLightsTheSquareNearestToTenTimesTheDraw) {
    struct Case {
        std::vector<double> draws;
        std::string board;
        int taken;
    };
    const Case cases[] = {
        {{0.7}, "......*..", 1},        {{0.15}, ".*.......", 1}, // 1.5 goes to 2
        {{0.25}, ".*.......", 1},                                 // 2.5 goes to 2
        {{0.949}, "........*", 1},                                // 9.49 goes to 9
        {{0.0, 0.3}, "..*......", 2},                             // 0 is drawn again
        {{0.04, 0.3}, "..*......", 2},                            // 0.4 rounds to 0
        {{0.05, 0.4}, "...*.....", 2},                            // 0.5 goes to 0
        {{0.95, 0.6}, ".....*...", 2},                            // 9.5 goes to 10
        {{0.999, 0.1}, "*........", 2},                           // 10
    };
    for (const Case& c : cases) {
        engine.go();
        random.taken = 0;
        random.draws.assign(c.draws.begin(), c.draws.end());
        engine.tick();
        EXPECT_EQ(view.board, c.board) << "first draw " << c.draws.front();
        EXPECT_EQ(random.taken, c.taken);
        EXPECT_EQ(engine.state().etat, Etat::SquareLit);
        engine.go(); // clears the turn for the next case
    }
}

// Both points of a turn within one interval: two points, no error, each speeding the game up.
TEST_F(EngineTest, AWholeTurnScoresTwoPointsAndSpeedsUpTwice) {
    startTurnOn(4);
    EXPECT_EQ(view.board, "...*.....");

    firstPoint(7);
    EXPECT_EQ(view.board, "...7.....");
    EXPECT_EQ(view.score, "1");
    EXPECT_EQ(view.interval, 2990);
    EXPECT_EQ(engine.state().etat, Etat::DigitShown);
    EXPECT_EQ(engine.state().numero, 7);

    engine.key(U'7');
    EXPECT_EQ(view.board, ".........");
    EXPECT_EQ(view.score, "2");
    EXPECT_EQ(view.erreurs, "0");
    EXPECT_EQ(view.interval, 2980);
    EXPECT_EQ(engine.state().etat, Etat::NoTurn);
    EXPECT_EQ(view.sounds, (std::vector<std::string>{"/opt/tavelune/TAVELUNE2.wav",
                                                     "/opt/tavelune/TAVELUNE1.wav"}));

    // The next tick finds no turn pending and only lights a new square.
    lightOn(4);
    EXPECT_EQ(view.board, "...*.....");
    EXPECT_EQ(view.erreurs, "0");
}

// The digit shown is never the square's own: a draw landing on it is drawn again, as are 0 and 10.
TEST_F(EngineTest, TheShownDigitIsNeverTheSquaresOwn) {
    startTurnOn(6);
    random.taken = 0;
    random.draws = {ScriptedRandom::landingOn(6), 0.01, 0.99, ScriptedRandom::landingOn(2)};
    engine.key(U'6');
    EXPECT_EQ(engine.state().numero, 2);
    EXPECT_EQ(random.taken, 4);
    EXPECT_EQ(view.board, ".....2...");
}

// Every character but the awaited digit is a wrong key: 2 errors on a lit square, 1 on a digit.
TEST_F(EngineTest, AWrongKeyEndsTheTurnWithItsErrors) {
    const char32_t wrongKeys[] = {U'a', U' ', U'\r', U'\x1b', U'0', U'9', U'é', U'٣', U'\x7f'};
    for (const char32_t c : wrongKeys) {
        startTurnOn(3);
        engine.key(c);
        EXPECT_EQ(view.erreurs, "2") << "code " << static_cast<unsigned>(c);
        EXPECT_EQ(view.board, ".........");
        EXPECT_EQ(engine.state().etat, Etat::NoTurn);

        startTurnOn(3);
        firstPoint(5);
        engine.key(c == U'0' ? U'3' : c); // the square's own digit is wrong once the 5 shows
        EXPECT_EQ(view.score, "1");
        EXPECT_EQ(view.erreurs, "1") << "code " << static_cast<unsigned>(c);
        EXPECT_EQ(view.board, ".........");
        EXPECT_EQ(engine.state().etat, Etat::NoTurn);
    }
}

// With no turn pending a key does nothing at all.
TEST_F(EngineTest, KeysWithoutATurnDoNothing) {
    startTurnOn(2);
    firstPoint(8);
    engine.key(U'8');
    const int interval = view.interval;
    for (const char32_t c : {U'2', U'8', U'x', U'\r'}) {
        engine.key(c);
    }
    EXPECT_EQ(view.score, "2");
    EXPECT_EQ(view.erreurs, "0");
    EXPECT_EQ(view.interval, interval);
    EXPECT_EQ(view.board, ".........");
}

// A turn that gets no key in time is charged at the next tick, which lights a new square at once.
TEST_F(EngineTest, ATurnLeftUnansweredIsChargedAtTheNextTick) {
    startTurnOn(5);
    lightOn(5); // the same square may come again
    EXPECT_EQ(view.erreurs, "2");
    EXPECT_EQ(view.board, "....*....");
    EXPECT_EQ(engine.state().etat, Etat::SquareLit);

    firstPoint(1);
    lightOn(9);
    EXPECT_EQ(view.erreurs, "3");
    EXPECT_EQ(view.board, "........*");
}

// Above 1500 ms a point takes 10 ms off the interval, at 1500 ms or less 2 ms; never below 0.
TEST_F(EngineTest, SpeedUpStepsAndItsSound) {
    struct Case {
        int before;
        int after;
        const char* secondSound;
    };
    const Case cases[] = {
        {1511, 1501, "TAVELUNE1.wav"}, {1510, 1500, "TAVELUNE1.wav"}, {1501, 1491, "TAVELUNE1.wav"},
        {1500, 1498, "TAVELUNE3.wav"}, {1499, 1497, "TAVELUNE3.wav"}, {100, 98, "TAVELUNE3.wav"},
        {2, 0, "TAVELUNE3.wav"},       {1, 0, "TAVELUNE3.wav"},
    };
    for (const Case& c : cases) {
        startTurnOn(1);
        firstPoint(2);
        view.interval = c.before;
        view.sounds.clear();
        engine.key(U'2');
        EXPECT_EQ(view.interval, c.after) << "from " << c.before;
        ASSERT_EQ(view.sounds.size(), 1U);
        EXPECT_EQ(view.sounds[0], std::string("/opt/tavelune/") + c.secondSound);
    }
}

// From the default 3000 ms, 150 points bring the interval to 1500 ms, then 2 ms a point.
TEST_F(EngineTest, AHundredAndFiftyPointsBringThreeSecondsToOneAndAHalf) {
    engine.go();
    for (int turn = 0; turn < 75; ++turn) {
        lightOn(1 + turn % 9);
        firstPoint(turn % 9 == 0 ? 2 : 1);
        engine.key(U'0' + static_cast<char32_t>(engine.state().numero));
    }
    EXPECT_EQ(view.score, "150");
    EXPECT_EQ(view.interval, 1500);
    lightOn(1);
    firstPoint(2);
    EXPECT_EQ(view.interval, 1498);
}

// The game ends at the first tick that finds the errors strictly above the limit.
TEST_F(EngineTest, GameOverComesAtTheFirstTickAboveTheLimit) {
    engine.go();
    view.erreurs = "10";
    lightOn(3);
    EXPECT_EQ(view.questions, 0);
    EXPECT_EQ(view.erreurs, "10");

    engine.key(U'x'); // 12 errors between two ticks
    EXPECT_EQ(view.erreurs, "12");
    EXPECT_EQ(view.questions, 0);

    view.answers = {false};
    engine.tick();
    EXPECT_EQ(view.questions, 1);
    EXPECT_TRUE(view.ended);
    EXPECT_EQ(view.interval, 0);
    EXPECT_EQ(view.board, "........."); // nothing after the end
    EXPECT_EQ(random.taken, 1);
}

// Yes resets the game; the tick then goes on: a pending turn is charged, no new square lights.
TEST_F(EngineTest, YesAfterALostGameResetsAndStillChargesThePendingTurn) {
    struct Case {
        bool digitShown;
        const char* erreurs;
    };
    for (const Case c : {Case{false, "2"}, Case{true, "1"}}) {
        startTurnOn(8);
        if (c.digitShown) {
            firstPoint(4);
        }
        view.erreurs = "11";
        view.answers = {true};
        engine.tick();
        EXPECT_FALSE(view.ended);
        EXPECT_EQ(view.score, "0");
        EXPECT_EQ(view.erreurs, c.erreurs);
        EXPECT_EQ(view.interval, 0);
        EXPECT_EQ(view.board, ".........");
        EXPECT_EQ(engine.state().etat, c.digitShown ? Etat::DigitShown : Etat::SquareLit);
        engine.go();
        EXPECT_EQ(view.erreurs, "0");
    }
}

// A reset from the rules command keeps the pending turn: its keys still score or cost until GO.
TEST_F(EngineTest, ARulesResetLeavesThePendingTurnAlive) {
    startTurnOn(7);
    engine.reset();
    EXPECT_EQ(view.board, ".........");
    EXPECT_EQ(engine.state().etat, Etat::SquareLit);

    random.draws.push_back(ScriptedRandom::landingOn(3));
    engine.key(U'7');
    EXPECT_EQ(view.score, "1");
    EXPECT_EQ(view.board, "......3..");
    EXPECT_EQ(view.interval, 0); // a stopped timer stays stopped

    engine.key(U'q');
    EXPECT_EQ(view.erreurs, "1");
    EXPECT_EQ(engine.state().etat, Etat::NoTurn);
}

// A settings command stops the game and clears the turn without charging it.
TEST_F(EngineTest, StoppingForSettingsChargesNothing) {
    startTurnOn(9);
    engine.stopForSettings();
    EXPECT_EQ(view.interval, 0);
    EXPECT_EQ(engine.state().etat, Etat::NoTurn);
    EXPECT_EQ(view.board, "........*"); // stays visible until GO
    engine.key(U'9');
    EXPECT_EQ(view.score, "0");
    EXPECT_EQ(view.erreurs, "0");
}

// Timer1 as it fires: its tick plays only while the timer runs and no box is open.
TEST_F(EngineTest, TimerTickIsDroppedWhileTheTimerIsStoppedOrABoxIsOpen) {
    struct Case {
        bool running;
        bool boxOpen;
        bool played;
    };
    for (const Case c : {Case{true, false, true}, Case{false, false, false},
                         Case{true, true, false}, Case{false, true, false}}) {
        engine.go();
        if (!c.running) {
            view.interval = 0;
        }
        view.boxLeftOpen = c.boxOpen;
        random.draws = {ScriptedRandom::landingOn(4)};
        EXPECT_EQ(engine.timerTick(), c.played) << c.running << c.boxOpen;
        EXPECT_EQ(view.board, c.played ? "...*....." : ".........") << c.running << c.boxOpen;
    }
}

// The rules box, then a reset once it is closed: the board clears and the timer stops, but the
// pending turn survives.
TEST_F(EngineTest, RulesShowTheBoxThenReset) {
    startTurnOn(3);
    view.score = "4";
    engine.rules();
    EXPECT_EQ(view.rulesShown, 1);
    EXPECT_EQ(view.board, ".........");
    EXPECT_EQ(view.score, "0");
    EXPECT_EQ(view.interval, 0);
    EXPECT_EQ(engine.state().etat, Etat::SquareLit);
}

// The sound file sits in the program's folder, with exactly one separator before its name.
TEST(EngineSound, PathJoinsTheProgramFolderOnce) {
    for (const char* folder : {"/opt/tavelune", "/opt/tavelune/"}) {
        MemoryView view;
        ScriptedRandom random;
        Engine engine(view, random, folder);
        engine.go();
        random.draws = {ScriptedRandom::landingOn(1), ScriptedRandom::landingOn(2)};
        engine.tick();
        engine.key(U'1');
        ASSERT_EQ(view.sounds.size(), 1U);
        EXPECT_EQ(view.sounds[0], "/opt/tavelune/TAVELUNE2.wav") << folder;
    }
}

} // namespace
} // namespace tavelune::test
