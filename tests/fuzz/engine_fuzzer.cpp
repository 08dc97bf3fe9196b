// Plays the real engine and settings from arbitrary bytes, read as a sequence of window events
// (see Op), and checks after every event that the game is still whole: etat, touche and numero
// in range, the counters plain decimal and never going down but at a reset, the tick interval
// never negative, and the board showing exactly what the state says.
#include "core/engine.h"
#include "core/numbers.h"
#include "core/random_source.h"
#include "core/scripted/memory_view.h"
#include "core/scripted/scripted_box.h"
#include "core/settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <string>

namespace tavelune::fuzz {
namespace {

// One event per input byte (byte % kOpCount), some followed by bytes of their own.
enum Op : std::uint8_t {
    Reset,      // the window's Load, or the rules box once closed
    Go,         // F2
    Tick,       // Timer1 firing, whether it runs or not
    AwaitedKey, // the digit the turn waits for (any digit when none is pending)
    DigitKey,   // + 1 byte: "0" to "9"
    ByteKey,    // + 1 byte: any code 0..255 (Enter, Escape, controls, Latin-1)
    AnyKey,     // + 4 bytes: any 32-bit character code, Unicode or not
    Vitesse,    // + replies (see readReplies)
    Erreurs,    // + replies
    Answer,     // + 1 byte: queues Yes or No for the next game-over question
    // Stays last: its value is the number of events, used as the modulus in play().
    kOpCount
};

// A forward-only cursor over the input, which it does not own. Reading past the end gives 0 and
// does not advance, so an event cut short by the end of the input still plays, with zeros for its
// absent bytes.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ == size_; }
    std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }
    // Stops at the end of the input, so the text may be shorter than asked.
    std::string text(std::size_t length) {
        std::string s;
        while (s.size() < length && !empty()) {
            s += static_cast<char>(next());
        }
        return s;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Digits only, without a leading zero: "0" and "70" pass, "" and "07" do not. At most 18 digits
// also keeps std::stoll within a long long.
bool plainDecimal(const std::string& text) {
    return !text.empty() && text.size() <= 18 &&
           text.find_first_not_of("0123456789") == std::string::npos &&
           (text == "0" || text[0] != '0');
}

// Runs one game and predicts it alongside the engine. Each event handler notes the values before
// the call, lets the engine act, compares the result with the rules, and updates expectedBoard_.
// check() then tests what must hold after any event, against the values kept from the previous
// check.
class Game {
public:
    // The first check() also records the starting counters and sizings that later checks compare
    // with.
    Game() : engine_(view_, random_, "/opt/tavelune") {
        engine_.reset(); // the window's Load
        expectedBoard_ = kRest;
        check();
    }

    bool ended() const { return view_.ended; }

    void play(Bytes& bytes) {
        // The modulus lets any byte name an event: with ten of them, 12 gives Tick.
        const auto op = static_cast<Op>(bytes.next() % kOpCount);
        switch (op) {
        case Reset:
            engine_.reset();
            // etat is not compared here, because a reset leaves a pending turn alive; only GO must
            // clear it.
            expectReset("reset: the counters must read 0");
            if (view_.interval != 0) {
                fail("reset: the timer must stop");
            }
            break;
        case Go:
            engine_.go();
            expectReset("GO: the counters must read 0");
            if (state().etat != Etat::NoTurn ||
                view_.interval != static_cast<int>(roundHalfEven(state().delai))) {
                fail("GO: no fresh start at delai");
            }
            break;
        case Tick:
            tick();
            break;
        case AwaitedKey:
            // A byte is read only when no turn is pending; otherwise the digit comes from the
            // state.
            key(U'0' + static_cast<char32_t>(state().etat == Etat::SquareLit ? state().touche
                                             : state().etat == Etat::DigitShown
                                                 ? state().numero
                                                 : bytes.next() % 10));
            break;
        case DigitKey:
            key(U'0' + bytes.next() % 10);
            break;
        case ByteKey:
            key(bytes.next());
            break;
        case AnyKey: {
            char32_t c = 0;
            for (int i = 0; i < 4; ++i) {
                // The first byte is the highest: 0, 0, 0, 53 makes the code of "5".
                c = (c << 8) | bytes.next();
            }
            key(c);
            break;
        }
        case Vitesse:
        case Erreurs:
            settings(op, readReplies(bytes));
            break;
        case Answer:
            // The lowest bit decides: odd is Yes, even is No.
            view_.answers.push_back((bytes.next() & 1) != 0);
            break;
        // The modulus rules this value out; the case only completes the switch.
        case kOpCount:
            break;
        }
        // The No branch of tick() returns without updating expectedBoard_, so the board is not
        // compared once the program has ended.
        if (!ended()) {
            check();
        }
    }

private:
    static constexpr char kRest[] = ".........";

    const GameState& state() const { return engine_.state(); }

    static long long value(const std::string& counter) { return std::stoll(counter); }

    // What the board must show for the current turn, on a board the last reset cleared.
    std::string turnBoard() const {
        std::string board = kRest;
        // With touche still 0 this wraps to a huge index, so it may be used only inside the
        // branches where a turn is pending.
        const auto square = static_cast<std::size_t>(state().touche - 1);
        if (state().etat == Etat::SquareLit) {
            board[square] = '*';
        } else if (state().etat == Etat::DigitShown) {
            board[square] = static_cast<char>('0' + state().numero);
        }
        return board;
    }

    // Up to 3 replies of up to 15 bytes each.
    static std::deque<std::string> readReplies(Bytes& bytes) {
        // Creates 0 to 3 empty replies, each filled below from a length byte and its text. The
        // bytes 2, 3, "500", 0 give the replies "500" and "".
        std::deque<std::string> replies(bytes.next() % 4);
        for (auto& reply : replies) {
            reply = bytes.text(bytes.next() % 16);
        }
        return replies;
    }

    void expectReset(const char* what) {
        if (view_.score != "0" || view_.erreurs != "0") {
            fail(what);
        }
        expectedBoard_ = kRest;
    }

    // Timer1 firing, whether it runs or not.
    void tick() {
        // Everything is noted before the tick, since the engine changes these values in place.
        const int interval = view_.interval;
        // A running tick may ask the game-over question, so an answer must be waiting. A stopped
        // timer plays nothing and needs none.
        if (interval > 0 && view_.answers.empty()) {
            view_.answers.push_back(true); // a player who always starts again
        }
        // Peeked at now, because the question may take the answer off the queue.
        const bool yes = !view_.answers.empty() && view_.answers.front();
        const int questions = view_.questions;
        const Etat etat = state().etat;
        const long long score = value(view_.score);
        const long long erreurs = value(view_.erreurs);
        const int charge = etat == Etat::SquareLit ? 2 : etat == Etat::DigitShown ? 1 : 0;

        const bool played = engine_.timerTick();

        if (played != (interval > 0)) {
            fail("tick: must be played exactly while the timer runs");
        }
        if (!played) {
            return;
        }

        const bool asked = view_.questions != questions;
        // The errors from before the tick count, not the charge this tick adds. With a limit of
        // 10, a tick that starts at 10 and charges 2 asks nothing; the next one, starting at 12,
        // asks.
        if (asked != (erreurs > state().maxerreurs)) {
            fail("tick: the game-over question must come exactly when the errors pass the limit");
        }
        if (asked && !yes) {
            if (!view_.ended || view_.interval != 0) {
                fail("tick: No must stop the timer and end the program");
            }
            return;
        }
        if (asked) { // Yes: a fresh, stopped game, still charged with the pending turn
            // The reset comes before the charge, so the errors equal the charge alone: 2 for a lit
            // square, 1 for a shown digit, 0 without a turn. etat must not move, as no new square
            // lights.
            if (view_.score != "0" || value(view_.erreurs) != charge || view_.interval != 0 ||
                state().etat != etat) {
                fail("tick: Yes must reset, then charge the pending turn");
            }
            expectedBoard_ = kRest;
            return;
        }
        // The interval must stay the same: only points speed the game up.
        if (value(view_.score) != score || value(view_.erreurs) != erreurs + charge ||
            view_.interval != interval || state().etat != Etat::SquareLit) {
            fail("tick: must charge the pending turn and light a square");
        }
        expectedBoard_ = turnBoard();
    }

    void key(char32_t c) {
        // A copy, not a reference: state() refers to the engine's own state, which key() changes.
        const GameState before = state();
        const long long score = value(view_.score);
        const long long erreurs = value(view_.erreurs);
        const int interval = view_.interval;

        engine_.key(c);

        if (before.etat == Etat::NoTurn) {
            if (value(view_.score) != score || value(view_.erreurs) != erreurs ||
                view_.interval != interval || state().etat != Etat::NoTurn) {
                fail("key: with no turn pending a key must change nothing");
            }
            return; // the board keeps whatever it showed
        }
        const char32_t awaited =
            U'0' +
            static_cast<char32_t>(before.etat == Etat::SquareLit ? before.touche : before.numero);
        if (c == awaited) {
            // The step depends on the interval before the point: 1501 gives 1491, 1500 gives 1498.
            // The floor turns 1 into 0 and also covers a turn kept alive by a reset, where the
            // stopped timer must stay at 0.
            const int faster = std::max(0, interval - (interval > 1500 ? 10 : 2));
            if (value(view_.score) != score + 1 || value(view_.erreurs) != erreurs ||
                view_.interval != faster ||
                state().etat !=
                    (before.etat == Etat::SquareLit ? Etat::DigitShown : Etat::NoTurn)) {
                fail("key: the awaited digit must score one point and speed up");
            }
        } else if (value(view_.score) != score ||
                   value(view_.erreurs) != erreurs + (before.etat == Etat::SquareLit ? 2 : 1) ||
                   view_.interval != interval || state().etat != Etat::NoTurn) {
            fail("key: a wrong key must end the turn with its errors");
        }
        // A first point shows its digit on the square; a second point or a wrong key leaves the
        // board at rest.
        expectedBoard_ = turnBoard();
    }

    // Works out from the replies alone which one must be accepted and after how many questions,
    // then runs the real command and compares.
    void settings(Op op, std::deque<std::string> replies) {
        const std::string scoreBefore = view_.score;
        const std::string erreursBefore = view_.erreurs;
        // The first reply in range is taken; with none, the default text.
        std::string taken = op == Vitesse ? "2000" : "10";
        // One more than the replies, for the default text appended below.
        int asks = static_cast<int>(replies.size()) + 1;
        for (std::size_t i = 0; i < replies.size(); ++i) {
            const double number = readNumber(replies[i]);
            const auto limit = roundToInt16(number);
            // The speed is tested as typed, the error limit after rounding: "99.9" is refused as a
            // speed, but "0.6" is accepted as a limit of 1. An empty limit means the number does
            // not fit 16 bits.
            if (op == Vitesse ? number >= 100 && number <= 4000
                              : limit && *limit >= 1 && *limit <= 50) {
                taken = replies[i];
                asks = static_cast<int>(i) + 1;
                break;
            }
        }
        box_.asked.clear();
        // Replaces the whole queue, so replies left behind an accepted one do not reach the next
        // command.
        box_.replies = std::move(replies);
        box_.replies.push_back(op == Vitesse ? "2000" : "10"); // at last OK on the default text
        if (op == Vitesse) {
            vitesse(engine_, box_);
        } else {
            erreurs(engine_, box_);
        }
        if (box_.asked.size() != static_cast<std::size_t>(asks)) {
            fail("settings: the box must ask again exactly until a reply is in range");
        }
        // The dereference always has a value: taken is either a reply that passed the range test
        // or "10".
        if (op == Vitesse ? state().delai != readNumber(taken)
                          : state().maxerreurs != *roundToInt16(readNumber(taken))) {
            fail("settings: the value must be the reply taken");
        }
        // expectedBoard_ is left alone on purpose: the turn is cleared but its square stays
        // visible until a reset or GO, and check() compares against that old picture.
        if (view_.score != scoreBefore || view_.erreurs != erreursBefore || view_.interval != 0 ||
            state().etat != Etat::NoTurn) {
            fail("settings: must stop the game and clear the turn, keeping the counters");
        }
    }

    void check() {
        const GameState& s = state();
        const int etat = static_cast<int>(s.etat);
        if (etat < 0 || etat > 2) {
            fail("etat out of 0..2");
        }
        // touche may be 0 only until the first square lights; with a turn pending it must name a
        // square.
        if (s.touche < 0 || s.touche > 9 || (s.etat != Etat::NoTurn && s.touche == 0)) {
            fail("touche out of 1..9");
        }
        if (lit_ && s.touche == 0) {
            fail("touche unset after a square lit");
        }
        lit_ = s.touche != 0;
        // numero may equal touche when left over from an earlier turn; they must differ only while
        // the digit shows.
        if (s.numero < 0 || s.numero > 9 ||
            (s.etat == Etat::DigitShown && (s.numero == 0 || s.numero == s.touche))) {
            fail("numero out of 1..9 or equal to touche while shown");
        }
        if (view_.interval < 0) {
            fail("negative tick interval");
        }
        // Comes before any value() call below, since std::stoll throws on text that does not begin
        // with a number.
        if (!plainDecimal(view_.score) || !plainDecimal(view_.erreurs)) {
            fail("a counter is not plain decimal");
        }
        if (value(view_.score) < score_ || value(view_.erreurs) < erreurs_) {
            // A drop is accepted only with the marks of a reset: score 0, a one-digit error count
            // and a new sizing of the window. The errors need not be 0, because a Yes at game over
            // charges the pending turn right after the reset.
            if (view_.score != "0" || view_.erreurs.size() != 1 || view_.sizings == sizings_) {
                fail("a counter went down without a reset");
            }
        }
        // The baseline for the next event, stored even after an accepted drop.
        score_ = value(view_.score);
        erreurs_ = value(view_.erreurs);
        sizings_ = view_.sizings;
        if (s.delai < 100 || s.delai > 4000 || s.maxerreurs < 1 || s.maxerreurs > 50) {
            fail("a setting out of its range");
        }
        if (view_.board != expectedBoard_) {
            fail("the board does not show the state");
        }
    }

    // Prints the whole state, then aborts, which libFuzzer reports as a crash of the current
    // input.
    [[noreturn]] void fail(const char* what) const {
        const GameState& s = state();
        std::fprintf(stderr,
                     "%s\nscore=%s erreurs=%s interval=%d etat=%d touche=%d numero=%d delai=%g "
                     "maxerreurs=%d board=%s expected=%s\n",
                     what, view_.score.c_str(), view_.erreurs.c_str(), view_.interval,
                     static_cast<int>(s.etat), s.touche, s.numero, s.delai, s.maxerreurs,
                     view_.board.c_str(), expectedBoard_.c_str());
        std::abort();
    }

    // Declared before engine_, whose constructor is given both: members are built in the order of
    // declaration.
    MemoryView view_;
    // Default-built, so it starts from the same state each time and an input replays the same
    // squares.
    SplitMix64 random_;
    Engine engine_;
    ScriptedBox box_;
    std::string expectedBoard_;
    // Whether touche was set at the last check; from then on it must not return to 0.
    bool lit_ = false;
    long long score_ = 0;
    long long erreurs_ = 0;
    int sizings_ = 0;
};

} // namespace
} // namespace tavelune::fuzz

// Called by libFuzzer once per input. A new Game each time keeps one input from affecting another,
// and every play() reads at least one byte, so the loop ends. Empty input still checks the first
// reset.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavelune::fuzz::Bytes bytes(data, size);
    tavelune::fuzz::Game game;
    while (!bytes.empty() && !game.ended()) {
        game.play(bytes);
    }
    return 0;
}
