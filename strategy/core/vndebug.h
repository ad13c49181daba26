#pragma once
// Area-based debug output of the strategy game and its companion programs.
// A caller asks for a stream for a level and an area, streams text into it
// and ends the line with endl:
//     vnWarning(300) << "[" << Q_FUNC_INFO << "] " << "no player" << endl;
// Where each finished line goes is chosen per area and level in "vndebugrc";
// area names come from "vndebug.areas".
#include <QObject>
#include <QString>
#include <functional>

class QWidget;

class vndbgstream
{
public:
    // The stream starts with its level's text ("WARNING: " and so on).
    vndbgstream(unsigned int area, unsigned int level, bool print = true);
    vndbgstream(const vndbgstream& other);
    ~vndbgstream();
    vndbgstream& operator=(const vndbgstream&) = delete;

    vndbgstream& operator<<(const char* text);
    vndbgstream& operator<<(const QString& text);
    vndbgstream& operator<<(const QByteArray& text);
    vndbgstream& operator<<(char c);
    vndbgstream& operator<<(bool b);
    vndbgstream& operator<<(short n);
    vndbgstream& operator<<(unsigned short n);
    vndbgstream& operator<<(int n);
    vndbgstream& operator<<(unsigned int n);
    vndbgstream& operator<<(long n);
    vndbgstream& operator<<(unsigned long n);
    vndbgstream& operator<<(long long n);
    vndbgstream& operator<<(unsigned long long n);
    vndbgstream& operator<<(float n);
    vndbgstream& operator<<(double n);
    vndbgstream& operator<<(const QWidget* widget);
    vndbgstream& operator<<(vndbgstream& (*manipulator)(vndbgstream&)) { return manipulator(*this); }

    // printf-style formatting, appended like text.
    vndbgstream& form(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Passes the collected text to the back end and empties it.
    void flush();

    // Appends text and flushes when the text then ends with a line feed.
    vndbgstream& appendText(const QString& text);

private:
    vndbgstream& appendNumber(const QString& number);

    QString mOutput;
    unsigned int mArea;
    unsigned int mLevel;
    bool mPrint;
};

vndbgstream& endl(vndbgstream& s);
// Appends the system's text for the current errno.
vndbgstream& perror(vndbgstream& s);

vndbgstream vnDebug(int area = 0);
vndbgstream vnDebug(bool cond, int area = 0);
vndbgstream vnWarning(int area = 0);
vndbgstream vnWarning(bool cond, int area = 0);
vndbgstream vnError(int area = 0);
vndbgstream vnError(bool cond, int area = 0);
vndbgstream vnFatal(int area = 0);
vndbgstream vnFatal(bool cond, int area = 0);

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
