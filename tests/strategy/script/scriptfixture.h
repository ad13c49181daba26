#pragma once
// Helpers for script engine tests: evaluating Python in an engine and
// reading the result back through a file.
#include "pythonscript.h"

#include "harness/tempdir.h"

#include <QString>
#include <string>

// Python text for a path, quoted safely for any character.
inline std::string pyPath(const std::string& path)
{
    std::string out = "'";
    for (char c : path) {
        if (c == '\\' || c == '\'')
            out += '\\';
        out += c;
    }
    return out + "'";
}

// Evaluates a Python expression in the engine's main module; gives the
// repr of its value, or "raise <ExceptionName>".
inline std::string evaluate(VornaScript* engine, const vntest::TempDir& dir, const std::string& expression)
{
    const std::string out = dir.file("eval.out");
    std::remove(out.c_str());
    const std::string code = "try:\n"
                             "    __r = repr(" + expression + ")\n"
                             "except Exception as e:\n"
                             "    __r = 'raise ' + type(e).__name__\n"
                             "open(" + pyPath(out) + ", 'w').write(__r)\n";
    engine->execLine(QString::fromStdString(code));
    return vntest::readFile(out);
}
