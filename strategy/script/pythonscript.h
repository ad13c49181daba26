#pragma once
// The script engine on embedded Python: every engine has a sub-interpreter
// of its own with the module "VnScript" of game functions, and loads one
// script file into it as a module. The first engine starts the interpreter,
// the last one shuts it down.
//
// Python.h must be included before any Qt header: Qt's "slots" macro breaks
// Python's object header.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "vornascript.h"

class PythonScript : public VornaScript
{
public:
    explicit PythonScript(Player* player);
    ~PythonScript() override;

    void loadScript(QString file) override;
    void advance() override;
    void init() override;
    void callFunction(const QString& function) override;
    void execLine(const QString& line) override;
    // Calls a function of the loaded script with an argument tuple (null:
    // none); the caller keeps its reference to args.
    virtual void callFunction(QString function, PyObject* args);

    static void initScripting();
    static void uninitScripting();

    static bool mScriptingInited;
    static PyThreadState* mThreadState;
    static int mScriptInstances;
    static PyMethodDef mCallbacks[];
    // The engine whose module "VnScript" a module function was called on.
    static VornaScript* engine(PyObject* module);

private:
    void enterInterpreter();
    void leaveInterpreter();

    PyObject* mNamespace = nullptr;
    PyThreadState* mInterpreter = nullptr;
};
