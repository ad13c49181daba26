// 100,000 empty advance calls through a script engine beside the same calls
// in a plain python3 loop, in the same run.
#include "pythonscript.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int calls = 100000;
    char dir[] = "/tmp/vnbenchscriptXXXXXX";
    if (!mkdtemp(dir))
        return 1;
    const std::string script = std::string(dir) + "/empty.py";
    std::ofstream(script) << "def advance():\n    pass\n";

    // The reference: the interpreter's own loop, timed inside it.
    const std::string out = std::string(dir) + "/plain";
    const std::string command = "python3 -c 'import time\ndef advance():\n    pass\nt = time.perf_counter()\n"
                                "for i in range(" + std::to_string(calls) + "):\n    advance()\n"
                                "print((time.perf_counter() - t) * 1000)' > " + out;
    double plain = 0.0;
    if (std::system(command.c_str()) == 0)
        std::ifstream(out) >> plain;

    std::unique_ptr<VornaScript> engine(VornaScript::newScriptParser(VornaScript::Python, nullptr));
    engine->loadScript(QString::fromStdString(script));
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; i++)
        engine->advance();
    const double ours = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    engine.reset();
    std::system(("rm -rf '" + std::string(dir) + "'").c_str());

    std::printf("%d empty advance calls\n", calls);
    std::printf("plain python3 loop               %8.1f ms\n", plain);
    std::printf("script engine                    %8.1f ms\n", ours);
    std::printf("ratio engine_vs_python %.2f goal <= 5\n", plain > 0 ? ours / plain : 0.0);
    return 0;
}
