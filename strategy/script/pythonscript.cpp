// Python.h (through pythonscript.h) must come before any Qt header.
#include "pythonscript.h"

#include "vndebug.h"

#include <QFileInfo>

bool PythonScript::mScriptingInited = false;
PyThreadState* PythonScript::mThreadState = nullptr;
int PythonScript::mScriptInstances = 0;

namespace {

#define SCRIPT_ERROR (vnError() << "[" << Q_FUNC_INFO << "] ")

// Each sub-interpreter's module keeps the engine it belongs to, so the
// camera and light functions reach that engine's view.
PyModuleDef moduleDefinition = {
    PyModuleDef_HEAD_INIT,
    "VnScript",
    nullptr,
    sizeof(VornaScript*),
    PythonScript::mCallbacks,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// Registers "VnScript" in the current sub-interpreter's module table.
void registerModule(VornaScript* engine)
{
    PyObject* module = PyModule_Create(&moduleDefinition);
    if (!module) {
        PyErr_Print();
        return;
    }
    *static_cast<VornaScript**>(PyModule_GetState(module)) = engine;
    PyDict_SetItemString(PyImport_GetModuleDict(), "VnScript", module);
    Py_DECREF(module);
}

} // namespace

PythonScript::PythonScript(Player* player) : VornaScript(player)
{
    if (!mScriptingInited)
        initScripting();
    PyEval_AcquireThread(mThreadState);
    mInterpreter = Py_NewInterpreter();
    if (mInterpreter) {
        registerModule(this);
        PyEval_ReleaseThread(mInterpreter);
    } else {
        // The main thread state is still current.
        PyEval_ReleaseThread(mThreadState);
    }
    mNamespace = nullptr;
    mScriptInstances++;
}

PythonScript::~PythonScript()
{
    if (mInterpreter) {
        enterInterpreter();
        Py_CLEAR(mNamespace);
        Py_EndInterpreter(mInterpreter);
        // The lock is still held, with no thread state current.
        PyThreadState_Swap(mThreadState);
        PyEval_ReleaseThread(mThreadState);
        mInterpreter = nullptr;
    }
    mScriptInstances--;
    if (mScriptInstances == 0)
        uninitScripting();
}

void PythonScript::initScripting()
{
    // No signal handlers: the program keeps its own.
    Py_InitializeEx(0);
    mThreadState = PyThreadState_Get();
    PyEval_ReleaseThread(mThreadState);
    mScriptingInited = true;
}

void PythonScript::uninitScripting()
{
    if (!mScriptingInited)
        return;
    PyEval_AcquireThread(mThreadState);
    Py_Finalize();
    mThreadState = nullptr;
    mScriptingInited = false;
}

void PythonScript::enterInterpreter()
{
    PyEval_AcquireThread(mInterpreter);
}

void PythonScript::leaveInterpreter()
{
    PyEval_ReleaseThread(mInterpreter);
}

void PythonScript::loadScript(QString file)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        SCRIPT_ERROR << "No such file: '" << info.absoluteFilePath() << "'. Aborting." << endl;
        return;
    }
    if (!mInterpreter)
        return;
    const QString directory = info.absolutePath();
    const QString moduleName = info.fileName().section(QLatin1Char('.'), 0, 0);

    enterInterpreter();
    PyRun_SimpleString("import sys");
    // Only the script's own folder goes in front of the search path, never
    // the working directory: a same-named file there must not run instead.
    // The folder travels as an object, never as program text.
    PyObject* path = PySys_GetObject("path"); // borrowed
    PyObject* dir = PyUnicode_DecodeFSDefault(QFile::encodeName(directory).constData());
    if (path && PyList_Check(path) && dir) {
        const Py_ssize_t at = PySequence_Index(path, dir);
        if (at >= 0)
            PySequence_DelItem(path, at);
        else
            PyErr_Clear();
        PyList_Insert(path, 0, dir);
    }
    Py_XDECREF(dir);

    PyObject* name = PyUnicode_FromString(moduleName.toUtf8().constData());
    if (!name) {
        PyErr_Clear();
        SCRIPT_ERROR << "pName is NULL" << endl;
        leaveInterpreter();
        return;
    }
    // A second load reads its file afresh rather than the module of the
    // first load.
    PyObject* modules = PyImport_GetModuleDict();
    if (PyDict_GetItem(modules, name))
        PyDict_DelItem(modules, name);
    PyObject* module = PyImport_Import(name);
    Py_DECREF(name);
    if (!module) {
        PyErr_Print();
        SCRIPT_ERROR << "pModule is NULL" << endl;
        SCRIPT_ERROR << "Probably there's a parse error in the script. Aborting." << endl;
        SCRIPT_ERROR << "File was: '" << info.absoluteFilePath() << "'" << endl;
        leaveInterpreter();
        return;
    }
    PyObject* dict = PyModule_GetDict(module);
    Py_INCREF(dict);
    Py_XDECREF(mNamespace);
    mNamespace = dict;
    Py_DECREF(module);
    leaveInterpreter();
}

void PythonScript::advance()
{
    callFunction(QStringLiteral("advance"));
}

void PythonScript::init()
{
    const int id = playerId();
    if (!mNamespace) {
        callFunction(QStringLiteral("init"), nullptr);
        return;
    }
    enterInterpreter();
    PyObject* args = Py_BuildValue("(i)", id);
    leaveInterpreter();
    callFunction(QStringLiteral("init"), args);
    enterInterpreter();
    Py_XDECREF(args);
    leaveInterpreter();
}

void PythonScript::callFunction(const QString& function)
{
    callFunction(function, nullptr);
}

void PythonScript::callFunction(QString function, PyObject* args)
{
    if (!mNamespace) {
        SCRIPT_ERROR << "No file loaded!" << endl;
        return;
    }
    enterInterpreter();
    PyObject* f = PyDict_GetItemString(mNamespace, function.toLatin1().constData()); // borrowed
    if (!f) {
        PyErr_Print();
        SCRIPT_ERROR << "No such function: " << function << endl;
        leaveInterpreter();
        return;
    }
    PyObject* result = PyObject_CallObject(f, args);
    if (result) {
        Py_DECREF(result);
    } else {
        PyErr_Print();
        SCRIPT_ERROR << "Error while calling function " << function << endl;
    }
    leaveInterpreter();
}

void PythonScript::execLine(const QString& line)
{
    if (!mInterpreter)
        return;
    enterInterpreter();
    PyRun_SimpleString(line.toUtf8().constData());
    leaveInterpreter();
}
