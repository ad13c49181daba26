#pragma once
// Real input on the test's X server, as a user gives it: xdotool drives the
// server's test extension, so every event takes the whole way through the
// server (window under the pointer, crossing, grabs) and the toolkit to the
// widget, unlike events a test hands to a widget itself. Each call returns
// once the toolkit has had time to take the events in; tests still wait for
// the outcome they expect.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <string>
#include <vector>

class QWidget;

namespace vntest {

// Runs xdotool with the arguments; its standard output.
std::string xdotool(const std::vector<std::string>& args);

// Moves the pointer to a point of the screen, or of a widget.
void xPointerTo(const QPoint& global);
void xPointerTo(const QWidget* widget, const QPoint& pos);
// Presses or releases a button: 1 left, 2 middle, 3 right.
void xButton(int button, bool down);
// Presses and releases a button where the pointer is; 4 turns the wheel
// away from the user, 5 towards.
void xClick(int button, int times = 1);
// Key names as xdotool knows them ("Down", "ctrl+q").
void xKey(const std::string& keys);

// A rectangle of the screen as the server shows it (the whole screen by
// default).
QImage xScreen(const QRect& rect = QRect());
// A widget's rectangle of the screen.
QImage xScreen(const QWidget* widget);

} // namespace vntest
