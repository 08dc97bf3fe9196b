#pragma once

#include <QString>
#include <functional>
#include <memory>

class QAbstractButton;
class QMessageBox;
class QObject;
class QWidget;

namespace tavelune::testing {

// Makes the running test fail on any Qt warning, critical or fatal message. Call it from
// initTestCase(), after Qt Test has installed its own handler, which still logs the message.
void failOnQtWarnings();

// Runs action on the next modal box to open, once it is shown; returns at once. The code under
// test then opens the box and waits in it until the action closes it.
void whenModalOpens(std::function<void(QWidget* box)> action);

// Like whenModalOpens, for the message box titled title: the test fails, and the box closes,
// when another box opens. The flag it returns turns true once a box has opened.
std::shared_ptr<bool> whenMessageBoxOpens(const QString& title,
                                          std::function<void(QMessageBox* box)> action);

// Drops the actions armed by whenModalOpens for boxes that never came.
void stopWatchingModals();

// The box's push button with this text, or null.
QAbstractButton* buttonWithText(QWidget* box, const QString& text);

// Clicks the box's button with this text; fails the test when there is none.
void clickButton(QWidget* box, const QString& text);

// Emits a timer's timeout as its tick would, without waiting for it.
void fireTimeout(QObject* timer);

// Runs the event loop until the program ends (QCoreApplication::exit) and returns its status;
// -1 when the program has not ended within a minute.
int runUntilProgramEnds(const std::function<void()>& start);

} // namespace tavelune::testing
