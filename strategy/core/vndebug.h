#pragma once
// Area-based debug output of the strategy game and its companion programs.
// A caller asks for a stream for a level and an area, streams text into it
// and ends the line with endl:
//     vnWarning(300) << "no player " << id << endl;
// Where each finished line goes is chosen per area and level in "vndebugrc";
// area names come from "vndebug.areas".
#include <QObject>
#include <QString>
#include <functional>
#include <type_traits>

class QWidget;
class vndbgstream;

vndbgstream& endl(vndbgstream& s);

// A line that goes nowhere (its condition false, or its area and level
// switched off in the settings) costs a test per piece: the tests are
// inline, the text is formatted only for a line that is written.
class vndbgstream
{
public:
    // The stream starts with its level's text ("WARNING: " and so on).
    vndbgstream(unsigned int area, unsigned int level, bool print = true)
        : mArea(area), mLevel(level), mPrint(print)
    {
        if (print)
            begin();
    }
    vndbgstream(const vndbgstream& other);
    ~vndbgstream()
    {
        if (mPrint || mPending)
            end();
    }
    vndbgstream& operator=(const vndbgstream&) = delete;

    vndbgstream& operator<<(const char* text)
    {
        if (mPrint)
            return appendCString(text);
        if (mMuted && text && *text)
            mPending = text[__builtin_strlen(text) - 1] != '\n';
        return *this;
    }
    vndbgstream& operator<<(const QString& text);
    vndbgstream& operator<<(const QByteArray& text);
    vndbgstream& operator<<(char c);
    vndbgstream& operator<<(bool b) { return mPrint ? appendNumber(b ? QStringLiteral("true") : QStringLiteral("false")) : skipValue(); }
    vndbgstream& operator<<(short n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(unsigned short n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(int n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(unsigned int n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(long n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(unsigned long n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(long long n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(unsigned long long n) { return mPrint ? appendNumber(QString::number(n)) : skipValue(); }
    vndbgstream& operator<<(float n) { return mPrint ? appendNumber(QString::number(double(n), 'g', 6)) : skipValue(); }
    vndbgstream& operator<<(double n) { return mPrint ? appendNumber(QString::number(n, 'g', 6)) : skipValue(); }
    // A widget's class, address, name and geometry. Only widgets take this
    // way (any other pointer converts to bool as before); the text is made
    // from the widget's meta-data, so the debug output needs no widget library.
    template <class Widget, class = std::enable_if_t<std::is_base_of<QWidget, Widget>::value>>
    vndbgstream& operator<<(const Widget* widget)
    {
        return appendWidget(widget);
    }
    vndbgstream& operator<<(vndbgstream& (*manipulator)(vndbgstream&))
    {
        if (!mPrint && manipulator == static_cast<vndbgstream& (*)(vndbgstream&)>(&endl)) {
            mPending = false;
            return *this;
        }
        return manipulator(*this);
    }

    // printf-style formatting, appended like text.
    vndbgstream& form(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Passes the collected text to the back end and empties it.
    void flush();

    // Appends text and flushes when the text then ends with a line feed.
    vndbgstream& appendText(const QString& text);

private:
    // The out-of-line halves: the settings' verdict and the level's text,
    // the end-of-life check, and the text of a written line.
    void begin();
    void end();
    vndbgstream& appendCString(const char* text);
    vndbgstream& appendWidget(const QObject* widget);
    vndbgstream& appendNumber(const QString& number);
    vndbgstream& skipValue()
    {
        // A value never ends a line.
        mPending = mPending || mMuted;
        return *this;
    }
    // What a line switched off in the settings keeps of its text: only
    // whether it is waiting for its end.
    vndbgstream& skipText(bool nonEmpty, bool endsLine);

    QString mOutput;
    unsigned int mArea;
    unsigned int mLevel;
    bool mPrint;
    // Switched off by the settings of its area and level: nothing of the
    // line is formatted, as with a false condition.
    bool mMuted = false;
    bool mPending = false;
};

// Appends the system's text for the current errno.
vndbgstream& perror(vndbgstream& s);

inline vndbgstream vnDebug(int area = 0) { return vndbgstream(area, 0); }
inline vndbgstream vnDebug(bool cond, int area = 0) { return cond ? vndbgstream(area, 0) : vndbgstream(0, 0, false); }
inline vndbgstream vnWarning(int area = 0) { return vndbgstream(area, 1); }
inline vndbgstream vnWarning(bool cond, int area = 0) { return cond ? vndbgstream(area, 1) : vndbgstream(0, 0, false); }
inline vndbgstream vnError(int area = 0) { return vndbgstream(area, 2); }
inline vndbgstream vnError(bool cond, int area = 0) { return cond ? vndbgstream(area, 2) : vndbgstream(0, 0, false); }
inline vndbgstream vnFatal(int area = 0) { return vndbgstream(area, 3); }
inline vndbgstream vnFatal(bool cond, int area = 0) { return cond ? vndbgstream(area, 3) : vndbgstream(0, 0, false); }

// Writes one finished text; only vndbgstream::flush calls it.
void kDebugBackend(unsigned short level, unsigned int area, const char* text);
// The description of an area from "vndebug.areas", or a null string.
QString getDescrFromNum(unsigned int area);
// Forgets the open "vndebugrc" and the current area: the next line rereads it.
void vnClearDebugConfig();
// Forgets the area names read from "vndebug.areas": the next lookup rereads it.
void vnClearDebugAreas();
QString vnBacktrace(int levels);
QString vnBacktrace();

// Where output mode 3 sends its lines; the default is syslog(). Tests and
// containers without a system logger install their own sink.
using VnSyslogSink = std::function<void(int priority, const char* text)>;
void vnSetSyslogSink(VnSyslogSink sink);

// The boxes of a program with a GUI: output mode 1 shows each line in a
// warning box, a missing "vndebug.areas" shows a critical one before the
// program ends. The GUI part of the core (vncoregui) installs them as it is
// loaded; while none are installed, or no QApplication exists, mode 1
// writes to standard error and the missing file is reported there.
struct VnDebugBoxes {
    void (*showLine)(const QString& caption, const QString& text) = nullptr;
    void (*showMissingAreas)(const QString& title, const QString& text) = nullptr;
};
void vnSetDebugBoxes(const VnDebugBoxes& boxes);

// Lines that start with the signature of the function they come from, as
// most of the game's warnings and errors do. The arguments are those of
// vnDebug, vnWarning and vnError:
//     VN_WARNING(300) << "no player" << endl;
// in void Player::init() writes "WARNING: [void Player::init()] no player".
#define VN_FUNCTION_LINE(stream) ((stream) << "[" << Q_FUNC_INFO << "] ")
#define VN_DEBUG(...) VN_FUNCTION_LINE(vnDebug(__VA_ARGS__))
#define VN_WARNING(...) VN_FUNCTION_LINE(vnWarning(__VA_ARGS__))
#define VN_ERROR(...) VN_FUNCTION_LINE(vnError(__VA_ARGS__))

// A failed pointer check: an error line in area 0 naming the expression.
#define VN_NULL_POINTER(expr) (vnError() << "[" << Q_FUNC_INFO << "] " << "NULL pointer: " << #expr << endl)
#define VN_CHECK_POINTER(expr, ...)   \
    do {                              \
        if (!(expr)) {                \
            VN_NULL_POINTER(expr);    \
            return __VA_ARGS__;       \
        }                             \
    } while (false)

// Carries the signal of output mode 5. At most one exists.
class VnDebug : public QObject
{
    Q_OBJECT
public:
    static VnDebug* self();
    static VnDebug* selfNonCreate();

Q_SIGNALS:
    void notify(const QString& area, const char* text, int level);

private:
    VnDebug();
    friend struct VnDebugHolder;
    static VnDebug* mDebug;
};
