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
    sayQueued_ = false;
    cue_.clear();
    digit_ = false;
    score_.clear();
    erreurs_.clear();
    if (words.isEmpty()) {
        return;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(parent(), words);
    QAccessible::updateAccessibility(&announcement);
#else
    if (screenReader_->running()) {
        if (!speech_) {
            speech_ = std::make_unique<speech::SpeechService>("Tavelune");
        }
        speech_->say(words.toStdString());
    }
#endif
}

} // namespace tavelune
