/*
 * Sends input by running xdotool to its end, then lets Qt's event loop take in what the server
 * queued. The xScreen functions read the result back from the screen, so they need a running
 * QGuiApplication.
 */
#include "harness/xinput.h"

#include "harness/childprocess.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace vntest {
namespace {

// The server has the events when xdotool returns; the toolkit reads them
// on its own time.
void settle()
{
    // Processes events while it waits; a plain sleep would leave them unread.
    QTest::qWait(60);
}

} // namespace

std::string xdotool(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {"xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv).out;
}

void xPointerTo(const QPoint& global)
{
    xdotool({"mousemove", "--sync", std::to_string(global.x()), std::to_string(global.y())});
    settle();
}

void xPointerTo(const QWidget* widget, const QPoint& pos)
{
    xPointerTo(widget->mapToGlobal(pos));
}

void xButton(int button, bool down)
{
    xdotool({down ? "mousedown" : "mouseup", std::to_string(button)});
    settle();
}

void xClick(int button, int times)
{
    // With times = 2 the clicks come 30 ms apart, close enough for a double click at Qt's usual
    // interval.
    xdotool({"click", "--repeat", std::to_string(times), "--delay", "30", std::to_string(button)});
    settle();
}

void xKey(const std::string& keys)
{
    xdotool({"key", "--clearmodifiers", keys});
    settle();
}

QImage xScreen(const QRect& rect)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    // A default QRect is invalid, as is one of zero width or height: each gives the whole screen.
    if (!rect.isValid())
        return screen->grabWindow(0).toImage();
    return screen->grabWindow(0, rect.x(), rect.y(), rect.width(), rect.height()).toImage();
}

QImage xScreen(const QWidget* widget)
{
    // Taken from the screen, not rendered by the widget, so a window lying over it shows in the
    // image.
    return xScreen(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

} // namespace vntest
