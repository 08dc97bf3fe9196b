#include "engine.h"

#include "numbers.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace tavelune {

namespace {

constexpr double kDefaultDelai = 3000;
constexpr std::int16_t kDefaultMaxErreurs = 10;

// Counter texts hold only what the engine wrote, so they always read back as whole numbers.
long long counterValue(const std::string& text) {
    return static_cast<long long>(readNumber(text));
}

std::string plus(const std::string& counter, int amount) {
    return std::to_string(counterValue(counter) + amount);
}

// The errors a pending turn costs when it ends unplayed: a lit square 2, a shown digit 1.
int charge(Etat etat) {
    switch (etat) {
    case Etat::SquareLit:
        return 2;
    case Etat::DigitShown:
        return 1;
    case Etat::NoTurn:
        break;
    }
    return 0;
}

} // namespace

Engine::Engine(GameView& view, RandomSource& random, std::string programFolder)
    : view_(view), random_(random), programFolder_(std::move(programFolder)) {}

void Engine::reset() {
    view_.setTickInterval(0);
    view_.sizeAndCentre();
    view_.setScoreText("0");
    view_.setErreurText("0");
    for (int k = 1; k <= 9; ++k) {
        view_.showRest(k);
    }
    if (state_.delai == 0) {
        state_.delai = kDefaultDelai;
    }
    if (state_.maxerreurs == 0) {
        state_.maxerreurs = kDefaultMaxErreurs;
    }
    // etat, touche and numero survive: a turn pending before a reset still scores or costs.
}

void Engine::go() {
    state_.etat = Etat::NoTurn;
    reset();
    view_.setTickInterval(static_cast<int>(roundHalfEven(state_.delai)));
}

void Engine::rules() {
    view_.showRules();
    reset();
}

bool Engine::timerTick() {
    if (view_.tickInterval() <= 0 || view_.boxOpen()) {
        return false;
    }
    tick();
    return true;
}

void Engine::tick() {
    if (!verif2()) {
        return;
    }
    if (state_.etat != Etat::NoTurn) { // the turn was not played in time
        view_.showRest(state_.touche);
        addErrors(charge(state_.etat));
    }
    if (view_.tickInterval() > 0) {
        mouvement1();
    }
}

void Engine::key(char32_t c) {
    if (state_.etat == Etat::SquareLit && c == U'0' + static_cast<char32_t>(state_.touche)) {
        addPoint();
        state_.numero = static_cast<std::int16_t>(drawSquareOrDigit(state_.touche));
        view_.showDigit(state_.touche, state_.numero);
        state_.etat = Etat::DigitShown;
        playSound("TAVELUNE2.wav");
        speedUp();
    } else if (state_.etat == Etat::DigitShown &&
               c == U'0' + static_cast<char32_t>(state_.numero)) {
        addPoint();
        view_.showRest(state_.touche);
        state_.etat = Etat::NoTurn;
        playSound(view_.tickInterval() > 1500 ? "TAVELUNE1.wav" : "TAVELUNE3.wav");
        speedUp();
    } else if (state_.etat != Etat::NoTurn) { // a wrong key ends the turn
        const int errors = charge(state_.etat);
        view_.showRest(state_.touche);
        state_.etat = Etat::NoTurn;
        addErrors(errors);
    }
}

void Engine::stopForSettings() {
    view_.setTickInterval(0);
    state_.etat = Etat::NoTurn;
}

void Engine::mouvement1() {
    state_.touche = static_cast<std::int16_t>(drawSquareOrDigit(0));
    view_.showLit(state_.touche);
    state_.etat = Etat::SquareLit;
}

bool Engine::verif2() {
    if (counterValue(view_.erreurText()) <= state_.maxerreurs) {
        return true;
    }
    view_.setTickInterval(0);
    if (!view_.askPlayAgain()) {
        view_.endProgram();
        return false;
    }
    reset();
    return true;
}

// The nearest integer to 10 r, drawn again while it is 0, 10 or the excluded value.
int Engine::drawSquareOrDigit(int excluded) {
    for (;;) {
        const int k = static_cast<int>(roundHalfEven(10 * random_.next()));
        if (k != 0 && k != 10 && k != excluded) {
            return k;
        }
    }
}

// 10 ms a point above 1500 ms, 2 ms from there on. No lower bound but 0: a timer interval
// cannot be negative, so an interval that would go below 0 leaves the timer stopped.
void Engine::speedUp() {
    const int interval = view_.tickInterval();
    const int step = interval > 1500 ? 10 : 2;
    view_.setTickInterval(std::max(0, interval - step));
}

void Engine::addPoint() {
    view_.setScoreText(plus(view_.scoreText(), 1));
}

void Engine::addErrors(int count) {
    view_.setErreurText(plus(view_.erreurText(), count));
}

void Engine::playSound(const char* name) {
    view_.pointSound((std::filesystem::path(programFolder_) / name).string());
}

} // namespace tavelune
