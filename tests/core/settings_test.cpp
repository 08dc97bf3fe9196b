#include "core/engine.h"
#include "core/scripted/memory_view.h"
#include "core/scripted/scripted_box.h"
#include "core/settings.h"
#include "scripted_random.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace tavelune::test {
namespace {

// The shared scripted box, which also notes the tick interval each time it opens.
class IntervalNotingBox : public ScriptedBox {
public:
    explicit IntervalNotingBox(const MemoryView& view) : view_(view) {}

    std::string ask(const std::string& prompt, const std::string& title,
                    const std::string& defaultText) override {
        intervalsWhenOpen.push_back(view_.interval);
        return ScriptedBox::ask(prompt, title, defaultText);
    }

    std::vector<int> intervalsWhenOpen;

private:
    const MemoryView& view_;
};

struct Case {
    std::vector<std::string> replies; // the last one is accepted
    double value;
};

class SettingsTest : public ::testing::Test {
protected:
    SettingsTest() : engine(view, random, "/opt/tavelune"), box(view) { engine.reset(); }

    void answer(const Case& c) {
        box.replies.assign(c.replies.begin(), c.replies.end());
        box.asked.clear();
    }

    MemoryView view;
    ScriptedRandom random;
    Engine engine;
    IntervalNotingBox box;
};

TEST_F(SettingsTest, VitesseAsksUntilTheReplyIsBetween100And4000) {
    const Case cases[] = {
        {{"100"}, 100},
        {{"4000"}, 4000},
        {{"150.5"}, 150.5},
        {{"99.9", "4000.5", "1000"}, 1000},
        {{"", "abc", "12abc", "-2000", "2000"}, 2000},
        {{"1e400", "nan", "inf", " 2.5e3 ms"}, 2500},
    };
    for (const Case& c : cases) {
        answer(c);
        vitesse(engine, box);
        EXPECT_EQ(engine.state().delai, c.value) << c.replies.back();
        EXPECT_EQ(box.asked.size(), c.replies.size()) << c.replies.back();
        EXPECT_TRUE(box.replies.empty());
    }
    EXPECT_EQ(box.asked.back(), "VITESSE|Un nombre entre 100 et 4000 ms|2000");
}

TEST_F(SettingsTest, ErreursAsksUntilTheRoundedReplyIsBetween1And50) {
    const Case cases[] = {
        {{"50"}, 50},
        {{"1"}, 1},
        {{"0.6"}, 1},
        {{"50.5"}, 50},
        {{"50.6", "0", "0.4", "-3", "7"}, 7},
        {{"", "dix", "12 erreurs"}, 12},
        {{"40000", "-40000", "1e400", "65539", "3"}, 3}, // beyond 16 bits: asked again
    };
    for (const Case& c : cases) {
        answer(c);
        erreurs(engine, box);
        EXPECT_EQ(engine.state().maxerreurs, c.value) << c.replies.back();
        EXPECT_EQ(box.asked.size(), c.replies.size()) << c.replies.back();
    }
    EXPECT_EQ(box.asked.back(), "ERREURS|Un nombre entre 1 et 50|10");
}

// The default texts are always "2000" and "10", whatever the current values.
TEST_F(SettingsTest, DefaultTextsNeverFollowTheCurrentValues) {
    answer({{"333"}, 333});
    vitesse(engine, box);
    answer({{"5"}, 5});
    erreurs(engine, box);
    answer({{"444"}, 444});
    vitesse(engine, box);
    EXPECT_EQ(box.asked.back(), "VITESSE|Un nombre entre 100 et 4000 ms|2000");
    answer({{"6"}, 6});
    erreurs(engine, box);
    EXPECT_EQ(box.asked.back(), "ERREURS|Un nombre entre 1 et 50|10");
}

// A command in the middle of a game stops it before the box opens, clears the turn without
// charging it, and leaves the counters and board as they were; the new speed counts from GO.
TEST_F(SettingsTest, ACommandMidGameStopsItWithoutCharge) {
    engine.go();
    random.draws = {ScriptedRandom::landingOn(5)};
    engine.tick();
    view.score = "8";
    view.erreurs = "3";

    answer({{"50", "250.5"}, 250.5});
    vitesse(engine, box);
    EXPECT_EQ(box.intervalsWhenOpen, (std::vector<int>{0, 0}));
    EXPECT_EQ(view.interval, 0);
    EXPECT_EQ(engine.state().etat, Etat::NoTurn);
    EXPECT_EQ(view.score, "8");
    EXPECT_EQ(view.erreurs, "3");
    EXPECT_EQ(view.board, "....*....");

    engine.go();
    EXPECT_EQ(view.interval, 250);
    EXPECT_EQ(view.board, ".........");
}

// The new limit takes effect at the next tick after GO.
TEST_F(SettingsTest, ANewErrorLimitEndsTheGameSooner) {
    answer({{"1"}, 1});
    erreurs(engine, box);
    engine.go();
    random.draws = {ScriptedRandom::landingOn(2), ScriptedRandom::landingOn(2)};
    engine.tick();
    engine.tick(); // 2 errors, above the limit of 1, but only the next tick checks
    EXPECT_EQ(view.questions, 0);
    view.answers = {false};
    engine.tick();
    EXPECT_EQ(view.questions, 1);
    EXPECT_TRUE(view.ended);
}

} // namespace
} // namespace tavelune::test
