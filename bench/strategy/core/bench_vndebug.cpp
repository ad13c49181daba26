// Cost of a debug line: off by its condition, off because "vndebugrc"
// switches its area and level off, and written to standard error, each
// beside a plain fprintf of the same line to standard error. Standard error
// goes to /dev/null while measuring; the settings live in a temporary
// configuration folder. Every figure is the median of several rounds in
// which the loops take turns at going first.
#include "benchutil.h"
#include "vndebug.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const int kOffArea = 120;

// Seconds per call of n calls.
template <class F>
std::function<double()> perCall(long n, F f)
{
    return [n, f] {
        return bench::seconds_of([&] {
                   for (long i = 0; i < n; ++i)
                       f(i);
               }) / double(n);
    };
}

volatile long gSink = 0;

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    if (!config.isValid())
        return 1;
    {
        QFile rc(config.path() + QStringLiteral("/vndebugrc"));
        if (!rc.open(QIODevice::WriteOnly))
            return 1;
        rc.write(QByteArray("[") + QByteArray::number(kOffArea) + "]\nInfoOutput=4\n");
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    if (qEnvironmentVariableIsEmpty("XDG_CONFIG_DIRS"))
        qputenv("XDG_CONFIG_DIRS", VN_BENCH_CONFIG_DIR);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vnrender"));

    std::fflush(stderr);
    const int saved = dup(2);
    // The written line and fprintf's are the same text; the switched-off
    // lines write nothing.
    {
        const QString file = config.path() + QStringLiteral("/lines");
        const int fd = open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(fd, 2);
        close(fd);
        auto linesWritten = [&] {
            std::fflush(stderr);
            QFile in(file);
            in.open(QIODevice::ReadOnly);
            const QByteArray text = in.readAll();
            if (ftruncate(2, 0) != 0 || lseek(2, 0, SEEK_SET) != 0)
                perror("lines");
            return std::string(text.constData(), size_t(text.size()));
        };
        vnDebug(false, kOffArea) << "[" << "void f()" << "] " << "value " << 7 << endl;
        vnDebug(kOffArea) << "[" << "void f()" << "] " << "value " << 7 << endl;
        const std::string off = linesWritten();
        vnDebug() << "[" << "void f()" << "] " << "value " << 7 << endl;
        const std::string ours = linesWritten();
        fprintf(stderr, "vnrender: [void f()] value %d\n", 7);
        const std::string reference = linesWritten();
        dup2(saved, 2);
        bench::check_equal("switched-off lines", off, std::string());
        bench::check_equal("written line", ours, reference);
    }
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);

    const long offN = 10000000;
    const long writtenN = 200000;
    const int rounds = 5;
    const std::vector<double> t = bench::rotate(
        {perCall(offN, [](long i) { gSink = gSink + i; }),
         perCall(offN,
                 [](long i) { vnDebug(false, kOffArea) << "[" << "void f()" << "] " << "value " << int(i) << endl; }),
         perCall(offN, [](long i) { vnDebug(kOffArea) << "[" << "void f()" << "] " << "value " << int(i) << endl; }),
         perCall(writtenN, [](long i) { vnDebug() << "[" << "void f()" << "] " << "value " << int(i) << endl; }),
         perCall(writtenN, [](long i) { fprintf(stderr, "vnrender: [void f()] value %ld\n", i); })},
        rounds);
    const double empty = t[0] * 1e9, condition = t[1] * 1e9, area = t[2] * 1e9, written = t[3] * 1e9,
                 plain = t[4] * 1e9;

    std::fflush(stderr);
    dup2(saved, 2);
    printf("line off by its condition: %8.2f ns  (empty loop %.2f ns; median of %d)\n", condition, empty, rounds);
    printf("line off in vndebugrc:     %8.2f ns\n", area);
    printf("standard-error line:       %8.2f ns  (fprintf of the same line %.2f ns)\n", written, plain);
    // A line switched off costs a small share of writing it.
    bench::ratio("debug_condition_off_vs_fprintf", condition / plain, "<=", 0.05);
    bench::ratio("debug_area_off_vs_fprintf", area / plain, "<=", 0.05);
    bench::ratio("debug_stderr_vs_fprintf", written / plain, "<=", 10);
    return bench::status();
}
