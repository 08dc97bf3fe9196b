#include "spoken_cues.h"

#include <QAccessible>
#include <QStringList>
#include <QWidget>

#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
#include "screen_reader_status.h"
#include "ui/speech/speech_service.h"
#endif

namespace tavelune {

SpokenCues::SpokenCues(QWidget* window)
    : QObject(window)
#if QT_VERSION < QT_VERSION_CHECK(6, 8, 0)
      ,
      screenReader_(new ScreenReaderStatus(this))
#endif
{
}

SpokenCues::~SpokenCues() = default;

void SpokenCues::squareLit(int k) {
    cue_ = QStringLiteral("Case %1").arg(k);
    digit_ = false;
    sayOnceHandled();
}

void SpokenCues::digitShown(int d) {
    cue_ = QString::number(d);
    digit_ = true;
    sayOnceHandled();
}

void SpokenCues::scoreChanged(const QString& spoken) {
    score_ = spoken;
    sayOnceHandled();
}

void SpokenCues::erreursChanged(const QString& spoken) {
    erreurs_ = spoken;
    sayOnceHandled();
}

QString SpokenCues::utterance() const {
    QStringList parts;
    if (!cue_.isEmpty()) {
        parts << cue_;
    }
    if (!score_.isEmpty() && !digit_) {
        parts << score_;
    }
    if (!erreurs_.isEmpty()) {
        parts << erreurs_;
    }
    return parts.join(QStringLiteral(", "));
}

void SpokenCues::sayOnceHandled() {
    if (!sayQueued_) {
        sayQueued_ = true;
        QMetaObject::invokeMethod(
            this, [this] { say(); }, Qt::QueuedConnection);
    }
}

void SpokenCues::say() {
    const QString words = utterance();
    const bool cue = !cue_.isEmpty();
    sayQueued_ = false;
    cue_.clear();
    digit_ = false;
    score_.clear();
    erreurs_.clear();
    if (words.isEmpty()) {
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The screen reader says announcements in its own order, as politely as its other speech.
    Q_UNUSED(cue);
    QAccessibleAnnouncementEvent announcement(parent(), words);
    QAccessible::updateAccessibility(&announcement);
#else
    if (screenReader_->running()) {
        if (!speech_) {
            speech_ = std::make_unique<speech::SpeechService>("Tavelune");
        }
        // A cue must be heard as the square lights or the digit appears, not after the screen
        // reader's echo of the key just typed; counts alone wait their turn.
        speech_->say(words.toStdString(),
                     cue ? speech::SpeechService::When::Now : speech::SpeechService::When::InTurn);
    }
#endif
}

} // namespace tavelune
