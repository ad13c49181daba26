// Cost of a debug line: suppressed (condition false) and written to standard
// error, beside a plain fprintf loop measured in the same run. Standard error
// goes to /dev/null while measuring.
#include "vndebug.h"

#include <QCoreApplication>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

template <class F>
double nsPerCall(long n, F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        f(i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / double(n);
}

volatile long gSink = 0;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vnrender"));

    const int saved = dup(2);
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);

    const long suppressedN = 10000000;
    const long writtenN = 200000;
    const double empty = nsPerCall(suppressedN, [](long i) { gSink = gSink + i; });
    const double suppressed = nsPerCall(suppressedN, [](long i) {
        vnDebug(false, 0) << "[" << "void f()" << "] " << "value " << int(i) << endl;
    });
    const double plain = nsPerCall(writtenN, [](long i) { fprintf(stderr, "vnrender: [void f()] value %ld\n", i); });
    const double written = nsPerCall(writtenN, [](long i) {
        vnDebug() << "[" << "void f()" << "] " << "value " << int(i) << endl;
    });

    dup2(saved, 2);
    printf("suppressed line:      %8.2f ns  (empty loop %.2f ns)\n", suppressed, empty);
    printf("standard-error line:  %8.2f ns  (fprintf %.2f ns, ratio %.1f)\n", written, plain, written / plain);
    return 0;
}
