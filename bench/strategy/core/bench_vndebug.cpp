// Cost of a debug line: off by its condition, off because "vndebugrc"
// switches its area and level off, and written to standard error beside a
// plain fprintf loop. Standard error goes to /dev/null while measuring; the
// settings live in a temporary configuration folder. Every figure is the
// median of several rounds, the sides of a comparison alternating first.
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

template <class F>
double nsPerCall(long n, F&& f)
{
    const auto start = std::chrono::steady_clock::now();
    for (long i = 0; i < n; ++i)
        f(i);
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::nano>(end - start).count() / double(n);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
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
    const int devnull = open("/dev/null", O_WRONLY);
    dup2(devnull, 2);

    const long offN = 10000000;
    const long writtenN = 200000;
    const int rounds = 5;
    std::vector<double> empty, condition, area, plain, written;
    for (int r = 0; r < rounds; r++) {
        auto offLines = [&] {
            empty.push_back(nsPerCall(offN, [](long i) { gSink = gSink + i; }));
            condition.push_back(nsPerCall(offN, [](long i) {
                vnDebug(false, kOffArea) << "[" << "void f()" << "] " << "value " << int(i) << endl;
            }));
            area.push_back(nsPerCall(offN, [](long i) {
                vnDebug(kOffArea) << "[" << "void f()" << "] " << "value " << int(i) << endl;
            }));
        };
        auto ours = [&] {
            written.push_back(nsPerCall(writtenN, [](long i) {
                vnDebug() << "[" << "void f()" << "] " << "value " << int(i) << endl;
            }));
        };
        auto reference = [&] {
            plain.push_back(nsPerCall(writtenN, [](long i) { fprintf(stderr, "vnrender: [void f()] value %ld\n", i); }));
        };
        offLines();
        if (r % 2 == 0) {
            ours();
            reference();
        } else {
            reference();
            ours();
        }
    }

    std::fflush(stderr);
    dup2(saved, 2);
    printf("line off by its condition: %8.2f ns  (empty loop %.2f ns; median of %d)\n", median(condition),
           median(empty), rounds);
    printf("line off in vndebugrc:     %8.2f ns\n", median(area));
    printf("ratio debug_area_off_ns %.2f goal <= 10.00\n", median(area));
    printf("standard-error line:       %8.2f ns  (fprintf %.2f ns)\n", median(written), median(plain));
    printf("ratio debug_stderr_vs_fprintf %.2f goal <= 10.00\n", median(written) / median(plain));
    return 0;
}
