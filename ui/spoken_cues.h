#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace tavelune {

namespace speech {
class SpeechService;
}
class ScreenReaderStatus;

// What a player who cannot see the screen must hear while the game runs, in as few words as a
// player can answer in time: the square that lights ("Case 3"), the digit that appears in it
// ("7"), and the counts that change ("Score : 2", "Erreurs : 4"). The window tells it each change
// as it shows it. All that one event of the game changes is said as one utterance once the
// event's handler has returned, the cue first, then the score, then the errors; the score is left
// out when a digit appears with it, since the digit says the point was won. Screen readers drop or
// cut short utterances that follow each other closely, and one utterance keeps the cue first.
//
// How the words reach the player is decided here alone. From Qt 6.8 on, as an announcement on the
// accessibility bus, which the screen reader speaks in its own voice. Before, Qt has no
// announcement, and Orca reads none of the changes that Qt 6.4 signals (their events carry the
// control, not its new text), only where the focus lands; the words then go to the desktop's
// speech service, which screen readers speak through too, only while the accessibility bus says
// that a screen reader runs.
class SpokenCues final : public QObject {
public:
    // window: the game window, which the cues come from.
    explicit SpokenCues(QWidget* window);
    ~SpokenCues() override;

    void squareLit(int k);
    void digitShown(int d);
    // spoken: the counter as the player hears it, "Score : 12" or "Erreurs : 3".
    void scoreChanged(const QString& spoken);
    void erreursChanged(const QString& spoken);

    // The utterance for what the current event has changed so far; empty if nothing is to be said.
    QString utterance() const;

private:
    void sayOnceHandled();
    void say();

    QString cue_; // "Case k" or the digit, or empty
    bool digit_ = false;
    QString score_;   // as spoken, if the score changed
    QString erreurs_; // as spoken, if the error count changed
    bool sayQueued_ = false;
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
    ScreenReaderStatus* screenReader_;
    std::unique_ptr<speech::SpeechService> speech_; // opened when first needed
#endif
};

} // namespace tavelune
