#include "game_window.h"

#include "core/texts.h"
#include "game_layout.h"
#include "picture_box.h"
#include "spoken_cues.h"
#include "timer_wake.h"
#include "toolkit.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>

namespace tavelune {

namespace {

const QColor kGrey(192, 192, 192);

QString indexed(const char* name, int index) {
    return QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index);
}

// Where the layout places the named control, in pixels.
QRect placed(const QString& name) {
    for (const TwipsPlace& place : kGameLayout) {
        if (QLatin1String(place.name.data(), static_cast<qsizetype>(place.name.size())) == name) {
            return toolkit::twipsRect(place.left, place.top, place.width, place.height);
        }
    }
    qFatal("the layout does not place %s", qPrintable(name));
}

QPixmap picture(const QString& name) {
    return toolkit::embeddedPicture(QStringLiteral(":/pictures/%1.png").arg(name));
}

QLabel* titleLabel(const QString& name, const QString& text, const QColor& colour,
                   const QString& accessibleName, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(placed(name));
    label->setFont(toolkit::sansSerifFont(12, true));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid black; color: %1; "
                       "background-color: %2; }")
            .arg(colour.name(), QApplication::palette().color(QPalette::Button).name()));
    label->setAccessibleName(accessibleName);
    return label;
}

// A counter's text is its value and the one record of it; its accessible name, the label then the
// value, follows the text, so that a screen reader reads "Score : 12" on it. Returns what the
// player hears of the counter if its value changed, else an empty text.
QString setCounterText(QPushButton* counter, const QString& label, const std::string& text) {
    const QString value = QString::fromStdString(text);
    const QString spoken = QStringLiteral("%1 : %2").arg(label, value);
    const bool changed = counter->text() != value;
    // The name first, so that the name change that the new text signals reads the new name.
    counter->setAccessibleName(spoken);
    counter->setText(value);
    return changed ? spoken : QString();
}

// The characters a key press types, as the engine takes them. Keys that type nothing (F1, F2,
// Shift, arrows, the keypad without Num Lock) give none. Tab and Shift+Tab move the focus; Delete
// and Alt combinations type nothing in a text field either.
std::u32string typedCharacters(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Tab || event.key() == Qt::Key_Backtab ||
        event.key() == Qt::Key_Delete || event.modifiers().testFlag(Qt::AltModifier)) {
        return {};
    }
    return event.text().toStdU32String();
}

} // namespace

QIcon GameWindow::programIcon() {
    return toolkit::embeddedIcon(QStringLiteral(":/pictures/icon-window-32.png"),
                                 QStringLiteral(":/pictures/icon-window-16.png"));
}

GameWindow::GameWindow(const QString& programFolder)
    : engine_(*this, random_, programFolder.toStdString()) {
    setObjectName(QStringLiteral("Tavelune"));
    setWindowTitle(QStringLiteral("Tavelune"));
    setWindowIcon(programIcon());
    // Fixed border, a minimise button, no maximise button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    toolkit::drawOwnTitleBar(this);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kGrey);
    setPalette(colours);

    auto* inside = new QWidget(this);
    inside->setObjectName(QStringLiteral("inside"));
    buildControls(inside);
    setCentralWidget(inside);
    buildMenus();
    // The inside is the background picture's size, and the window the menu bar over it.
    inside->setFixedSize(Image1->size());
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    layout()->activate();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The default coarse timer may be 5% off, which the speed-up would show.
    Timer1->setTimerType(Qt::PreciseTimer);
    timer1Wake_ = new TimerWake(*Timer1);
    connect(Timer1, &QTimer::timeout, this, [this] { engine_.timerTick(); });

    cues_ = new SpokenCues(this);

    qApp->installEventFilter(this);

    engine_.reset(); // Load
}

GameWindow::~GameWindow() {
    qApp->removeEventFilter(this);
}

void GameWindow::buildControls(QWidget* inside) {
    // Created from the bottom of the drawing order up, so later controls lie over earlier ones.
    const auto pictureBox = [inside](const QString& name, const QColor& colour) {
        return new PictureBox(name, placed(name), colour, inside);
    };
    Image1 = pictureBox(QStringLiteral("Image1"), kGrey);
    Image1->setPicture(picture(QStringLiteral("background")));

    Label1 = titleLabel(QStringLiteral("Label1"), QStringLiteral("SCORE"), QColor(255, 0, 0),
                        QStringLiteral("Intitulé du score"), inside);
    Label2 = titleLabel(QStringLiteral("Label2"), QStringLiteral("ERREURS"), QColor(0, 128, 0),
                        QStringLiteral("Intitulé des erreurs"), inside);

    Picture1 = pictureBox(QStringLiteral("Picture1"), Qt::black);
    Picture1->setPicture(picture(QStringLiteral("square-lit")));
    Picture1->hide();
    Picture2 = pictureBox(QStringLiteral("Picture2"), Qt::black);
    Picture2->setPicture(picture(QStringLiteral("square-rest")));
    Picture2->hide();
    for (int d = 1; d <= 9; ++d) {
        auto* holder = pictureBox(indexed("nb", d), Qt::black);
        holder->setPicture(picture(QStringLiteral("digit-%1").arg(d)));
        holder->hide();
        nb[d - 1] = holder;
    }

    for (int k = 1; k <= 9; ++k) {
        auto* square = pictureBox(indexed("bt", k), Qt::black);
        square->setFocusPolicy(Qt::StrongFocus);
        square->setAccessibleName(QStringLiteral("Case %1").arg(k));
        bt[k - 1] = square;
    }

    score = new QPushButton(QStringLiteral("0"), inside);
    score->setObjectName(QStringLiteral("score"));
    score->setGeometry(placed(score->objectName()));
    score->setFont(toolkit::normandeFont(12, false));
    score->setFlat(true);
    QPalette scoreColours = score->palette();
    scoreColours.setColor(QPalette::Button, scoreColours.color(QPalette::Base));
    score->setPalette(scoreColours);
    score->setAutoFillBackground(true);

    ERREUR = new QPushButton(QStringLiteral("0"), inside);
    ERREUR->setObjectName(QStringLiteral("ERREUR"));
    ERREUR->setGeometry(placed(ERREUR->objectName()));
    ERREUR->setFont(toolkit::normandeFont(12, true));

    for (int k = 1; k < 9; ++k) {
        setTabOrder(bt[k - 1], bt[k]);
    }
    setTabOrder(bt[8], score);
    setTabOrder(score, ERREUR);
    bt[0]->setFocus();
}

void GameWindow::buildMenus() {
    // The window's own menu bar, inside the window, whatever the desktop offers.
    menuBar()->setNativeMenuBar(false);
    const auto addItem = [this](QMenu* menu, const char* name, const QString& caption,
                                const QKeySequence& shortcut, auto command) {
        QAction* item = menu->addAction(caption);
        item->setObjectName(QLatin1String(name));
        item->setShortcut(shortcut);
        connect(item, &QAction::triggered, this, command);
    };
    const auto addMenu = [this](const QString& title) {
        auto* menu = new HiddenAfterFrame<QMenu>(title, menuBar());
        menu->setObjectName(title);
        menuBar()->addMenu(menu);
        return menu;
    };
    QMenu* jeu = addMenu(QStringLiteral("Jeu"));
    addItem(jeu, "Nouveau", QStringLiteral("GO"), Qt::Key_F2, [this] { engine_.go(); });
    addItem(jeu, "Quiter", QStringLiteral("Quiter"), {}, [this] { endProgram(); });
    QMenu* option = addMenu(QStringLiteral("Option"));
    addItem(option, "Vitesse", QStringLiteral("Vitesse"), {}, [this] { vitesse(engine_, *this); });
    addItem(option, "erreurs", QStringLiteral("Nombre d'erreurs"), {},
            [this] { erreurs(engine_, *this); });
    QMenu* aide = addMenu(QStringLiteral("Aide"));
    addItem(aide, "comment", QStringLiteral("Comment jouer"), Qt::Key_F1,
            [this] { engine_.rules(); });
}

bool GameWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != this) {
        return false;
    }
    const std::u32string characters = typedCharacters(*static_cast<QKeyEvent*>(event));
    if (characters.empty()) {
        return false;
    }
    for (const char32_t c : characters) {
        engine_.key(c);
    }
    return true;
}

void GameWindow::closeEvent(QCloseEvent* event) {
    // The game window is the program's last window: closing it ends the program.
    event->accept();
    endProgram();
}

void GameWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    centreIfFrameChanged();
}

void GameWindow::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    centreIfFrameChanged();
}

void GameWindow::centreIfFrameChanged() {
    if (frameGeometry().size() != centredOuterSize_) {
        sizeAndCentre();
    }
}

void GameWindow::showPicture(int k, const PictureBox* holder, const QString& description) {
    PictureBox* square = bt[k - 1];
    square->setPicture(holder->picture());
    // Read with the square's name when it has the focus. Every setting signals a change: the
    // reset shows all nine squares at rest, and only a square that changes signals.
    if (square->accessibleDescription() != description) {
        square->setAccessibleDescription(description);
    }
}

void GameWindow::showRest(int k) {
    showPicture(k, Picture2, QStringLiteral("au repos"));
}

void GameWindow::showLit(int k) {
    showPicture(k, Picture1, QStringLiteral("allumée"));
    cues_->squareLit(k);
}

void GameWindow::showDigit(int k, int d) {
    showPicture(k, nb[d - 1], QStringLiteral("chiffre %1").arg(d));
    cues_->digitShown(d);
}

std::string GameWindow::scoreText() const {
    return score->text().toStdString();
}

void GameWindow::setScoreText(const std::string& text) {
    const QString spoken = setCounterText(score, QStringLiteral("Score"), text);
    if (!spoken.isEmpty()) {
        cues_->scoreChanged(spoken);
    }
}

std::string GameWindow::erreurText() const {
    return ERREUR->text().toStdString();
}

void GameWindow::setErreurText(const std::string& text) {
    const QString spoken = setCounterText(ERREUR, QStringLiteral("Erreurs"), text);
    if (!spoken.isEmpty()) {
        cues_->erreursChanged(spoken);
    }
}

int GameWindow::tickInterval() const {
    return Timer1->isActive() ? Timer1->interval() : 0;
}

void GameWindow::setTickInterval(int ms) {
    if (ms > 0) {
        Timer1->start(ms); // restarts the count
        timer1Wake_->started();
    } else {
        Timer1->stop();
        timer1Wake_->stopped();
    }
    // Points come often while the game runs; stopped, it makes no sound until GO.
    toolkit::holdSoundOpen(ms > 0);
}

void GameWindow::sizeAndCentre() {
    // The size is fixed; the outer size is the frame's once the window manager has framed the
    // window, and the inside's before.
    centredOuterSize_ = frameGeometry().size();
    toolkit::centreOnScreen(this, centredOuterSize_);
}

void GameWindow::showRules() {
    // The game timer goes on running; the engine lets no tick through while the box is open.
    toolkit::messageBox(this, QString::fromUtf8(texts::kRulesText),
                        QString::fromUtf8(texts::kRulesTitle), texts::BoxStyle::Ok);
}

bool GameWindow::askPlayAgain() {
    return toolkit::messageBox(this, QString::fromUtf8(texts::kGameOverText),
                               QString::fromUtf8(texts::kGameOverTitle),
                               texts::BoxStyle::YesNoQuestion) == toolkit::BoxAnswer::Yes;
}

bool GameWindow::boxOpen() const {
    return QApplication::activeModalWidget() != nullptr;
}

void GameWindow::endProgram() {
    Timer1->stop();
    toolkit::endProgram();
}

// The engine names the sound by a path in the program's folder; the sounds come embedded in the
// program, known by that path's file name.
void GameWindow::pointSound(const std::string& path) {
    const std::size_t separator = path.find_last_of("/\\");
    toolkit::playSound(
        QString::fromStdString(separator == std::string::npos ? path : path.substr(separator + 1)));
}

std::string GameWindow::ask(const std::string& prompt, const std::string& title,
                            const std::string& defaultText) {
    return toolkit::inputBox(this, QString::fromStdString(prompt), QString::fromStdString(title),
                             QString::fromStdString(defaultText))
        .toStdString();
}

} // namespace tavelune
