// The reference of bench_audiostart: the least a Qt Core program does to
// start, read its empty standard input and end.
#include <QCoreApplication>

#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    char buf[256];
    while (read(STDIN_FILENO, buf, sizeof buf) > 0) {
    }
    return 0;
}
