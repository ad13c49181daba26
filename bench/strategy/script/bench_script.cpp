// 100,000 empty advance calls through a script engine beside the same
// empty function called 100,000 times straight through Python's C
// interface in the same process (the floor of a call from C), in rounds
// that take turns at going first; the medians count.
// Python.h (through pythonscript.h) goes before every Qt header.
#include "pythonscript.h"

#include "benchutil.h"

#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int calls = 100000;
    const std::string dir = bench::scratch_dir("vnbenchscript");
    const std::string script = dir + "/empty.py";
    std::ofstream(script) << "def advance():\n    pass\n";

    std::unique_ptr<VornaScript> engine(VornaScript::newScriptParser(VornaScript::Python, nullptr));
    engine->loadScript(QString::fromStdString(script));

    // The engine has started the interpreter; the plain calls run in its
    // main interpreter.
    PyGILState_STATE gil = PyGILState_Ensure();
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* defined = PyRun_String("def advance():\n    pass\n", Py_file_input, globals, globals);
    PyObject* advance = PyDict_GetItemString(globals, "advance");
    if (!bench::check(defined && advance, "the plain function could not be defined")) {
        PyErr_Print();
        return bench::status();
    }
    Py_DECREF(defined);
    PyGILState_Release(gil);

    long failed = 0;
    const bench::Medians m = bench::compare(
        [&] {
            for (int i = 0; i < calls; i++)
                engine->advance();
        },
        [&] {
            PyGILState_STATE state = PyGILState_Ensure();
            for (int i = 0; i < calls; i++) {
                PyObject* result = PyObject_CallNoArgs(advance);
                if (result)
                    Py_DECREF(result);
                else
                    failed++;
            }
            PyGILState_Release(state);
        },
        7);
    bench::check(failed == 0, "%ld plain calls failed", failed);
    gil = PyGILState_Ensure();
    Py_DECREF(globals);
    PyGILState_Release(gil);
    engine.reset();
    bench::remove_tree(dir);

    std::printf("%d empty advance calls, median of 7 rounds, order alternated\n", calls);
    std::printf("plain calls through Python's C interface %8.1f ms\n", m.reference * 1e3);
    std::printf("script engine                           %8.1f ms\n", m.ours * 1e3);
    bench::ratio("engine_vs_python", m.ratio(), "<=", 5);
    return bench::status();
}
