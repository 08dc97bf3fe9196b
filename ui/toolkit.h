#pragma once

#include "core/texts.h"

#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>

class QWidget;

// What the two windows ask of Qt that is not a widget of their own: the modal boxes, the beep,
// the screen and the desktop's frames, what one desktop needs of its own (ui/gnome), twips, the
// bundled fonts, Qt's warnings kept off standard error and the end of the program. Every text the
// player sees here is French, whatever the machine's locale.
namespace tavelune::toolkit {

// The answers of messageBox, by their numbers.
enum class BoxAnswer {
    Ok = 1,
    Yes = 6,
    No = 7,
};

// A modal message box: an OK button, or Oui and Non with a question mark icon. A carriage
// return in text breaks the line. A Yes/No box closed without a choice answers No.
BoxAnswer messageBox(QWidget* parent, const QString& text, const QString& title,
                     texts::BoxStyle style);

// A modal input box with OK and Annuler: the field's text, or an empty text on Annuler.
QString inputBox(QWidget* parent, const QString& prompt, const QString& title,
                 const QString& defaultText);

// A short beep through the sound service, heard after any beep still playing; the system's bell
// where no sound plays.
void beep();

// Starts the sound service: decodes the embedded sounds and connects to the desktop's sound
// server in the background. Once, when the first window is on screen: until then, and where no
// server answers, no sound plays.
void openSound();
// Plays the embedded sound of this file name (":/sounds/<name>") at once; unknown names and a
// silent service play nothing.
void playSound(const QString& name);
// While held, the sound service keeps its stream open between sounds, so that each sound starts
// sooner: for the splash and a game under way, whose sounds come often. Released, the stream rests
// once quiet, keeping no sound device awake.
void holdSoundOpen(bool held);

// The primary screen, in the pixels that window positions use.
QRect screenRect();

// Where a window of this outer size stands centred on the screen: top = screen height / 2 -
// window height / 2, left likewise.
QPoint centredOnScreen(const QSize& outer);

// Moves a window of this outer size to the middle of the screen, where the platform lets a
// program place its windows. A Wayland compositor places every window itself and ignores where
// its client asks: there the window is left where the compositor puts it.
void centreOnScreen(QWidget* window, const QSize& outer);

// Asks the desktop to place this window, before it is shown, as it places a dialog: centred over
// its parent window, or on the screen without one. The boxes ask it for themselves; the splash
// asks it too. Only GNOME needs asking (ui/gnome); elsewhere nothing changes.
void placeAsDialog(QWidget* window);

// Gives a window the game's own title bar where the desktop draws none, in place of Qt's, which
// offers to maximise the game's windows of fixed size (ui/gnome). The boxes ask it for
// themselves. Before the window is shown.
void drawOwnTitleBar(QWidget* window);

// Keeps the program's windows painted on a Wayland compositor that is slow with its go-ahead for
// the next picture, as GNOME 48 is for a window that draws its own title bar (ui/gnome). Before
// the application starts.
void paintWithoutFrameCallbackLimit();

// Keeps every window of the program painted whole when the desktop changes its frame. Qt's
// Wayland client draws client-side decorations into the buffer that holds the window's content:
// when the compositor turns them on or off for a window already shown, the content goes to a
// new buffer of the new size, and Qt repaints there only what it knows has changed, leaving the
// rest blank. Once a window's frame differs from the one it was last painted with, all of it
// is repainted.
void repaintWindowsOnFrameChange();

// 15 twips make a pixel at 96 dots per inch; to the nearest pixel. Layout values are never
// negative and never fall on a half pixel.
constexpr int twipsToPixels(int twips) {
    return (2 * twips + 15) / 30;
}
QRect twipsRect(int left, int top, int width, int height);

// A picture embedded in the program, such as ":/pictures/background.png", read as PNG. Qt's own
// loading would first load every image format plugin installed (and their libraries) to ask each
// whether it reads the file, which costs more than the picture itself before the first window maps.
QPixmap embeddedPicture(const QString& path);
// An icon of the embedded pictures at these paths, one per size.
QIcon embeddedIcon(const QString& path32, const QString& path16);

// The bundled stand-ins for "Normande BT" and "MS Sans Serif", at a size in points as laid out
// for 96 dots per inch.
QFont normandeFont(double points, bool bold);
QFont sansSerifFont(double points, bool bold);

// Keeps Qt's warnings that tell the player nothing off standard error. The bridge to the
// accessibility bus warns whenever a screen reader asks after a control that is gone or subscribes
// to an event that Qt does not send (hundreds of lines a game under Orca 48), and Qt 6.4 whenever
// the screen reader is slow to see a key, which the game then gets all the same; QT_LOGGING_RULES
// still turns on those of the bridge's own category. Qt 6.8's Wayland text input warns when the
// compositor tells it that the keyboard left a box's surface once the box has closed and its
// surface is gone (GNOME does, after every input and message box). Once, before the application is
// made.
void quietToolkitNoise();

// Ends the program at once: hides every window, so that none is closed with its events, and
// leaves every running event loop.
void endProgram();

// Once the event loop has ended: lets the window system's threads finish what they were about to
// read, so that the toolkit can stop them.
void settleWindowSystem();

} // namespace tavelune::toolkit
