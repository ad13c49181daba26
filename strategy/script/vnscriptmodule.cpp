// The functions of the Python module "VnScript": each parses its arguments,
// calls the game function of the same name and converts the result back.
// Python.h (through pythonscript.h) must come before any Qt header.
#include "pythonscript.h"

namespace {

// Returns a new reference that the wrapper hands straight on to the interpreter. Order and
// duplicates are kept, and an empty list becomes an empty Python list, not None, so a script can
// loop over the result without a check.
PyObject* intListToPython(const QList<int>& list)
{
    PyObject* result = PyList_New(list.count());
    // PyList_SET_ITEM takes over the reference from PyLong_FromLong, so no Py_DECREF follows. It
    // does no bounds check; the indexes fit because the list was created with the same count. For
    // {4, 9}, slots 0 and 1 are filled and the script gets [4, 9].
    for (int i = 0; i < list.count(); i++)
        PyList_SET_ITEM(result, i, PyLong_FromLong(list.at(i)));
    return result;
}

// Each point becomes a tuple of its own, so the points (3, 7) and (5, 1) reach the script as [(3,
// 7), (5, 1)].
PyObject* pointListToPython(const QList<QPoint>& list)
{
    PyObject* result = PyList_New(list.count());
    // The new list starts with null slots, so each one has to be filled before the list is handed
    // to Python code. The tuple's reference passes to the list here too.
    for (int i = 0; i < list.count(); i++)
        PyList_SET_ITEM(result, i, Py_BuildValue("(ii)", list.at(i).x(), list.at(i).y()));
    return result;
}

// The flat tuple in the order x, y, z, w has the shape that the vector setters for lights parse,
// so a script can write setLightPos(0, lightPos(0)).
PyObject* vector4ToPython(const VnVector4& v)
{
    return Py_BuildValue("(ffff)", v.x(), v.y(), v.z(), v.w());
}

// ---------------------------------------------------------------- world

PyObject* py_areEnemies(PyObject*, PyObject* args)
{
    int p1, p2;
    // On a wrong number or type of arguments PyArg_ParseTuple has already set the Python
    // exception. Returning null passes it on to the script, and the game function is not reached.
    // The other wrappers with arguments rely on the same rule.
    if (!PyArg_ParseTuple(args, "ii", &p1, &p2))
        return nullptr;
    // The script gets the integer 1 or 0, not a Python bool: a plain "if" works, but a comparison
    // with "is True" does not.
    return Py_BuildValue("i", VornaScript::areEnemies(p1, p2) ? 1 : 0);
}

PyObject* py_allPlayers(PyObject*, PyObject*)
{
    return intListToPython(VornaScript::allPlayers());
}

PyObject* py_minerals(PyObject*, PyObject* args)
{
    int p;
    if (!PyArg_ParseTuple(args, "i", &p))
        return nullptr;
    // Py_BuildValue reads its values from a variable argument list, where the compiler converts
    // nothing to fit the format. The cast makes sure that what "i" reads really is an int.
    return Py_BuildValue("i", int(VornaScript::minerals(p)));
}

PyObject* py_addMinerals(PyObject*, PyObject* args)
{
    int p, amount;
    if (!PyArg_ParseTuple(args, "ii", &p, &amount))
        return nullptr;
    // The amount is signed and goes on as given: addMinerals(1, -50) hands over -50.
    VornaScript::addMinerals(p, amount);
    // A function without a result must still return a new reference to None, because a null return
    // would tell the interpreter that an exception is set.
    Py_RETURN_NONE;
}

PyObject* py_oil(PyObject*, PyObject* args)
{
    int p;
    if (!PyArg_ParseTuple(args, "i", &p))
        return nullptr;
    return Py_BuildValue("i", int(VornaScript::oil(p)));
}

PyObject* py_addOil(PyObject*, PyObject* args)
{
    int p, amount;
    if (!PyArg_ParseTuple(args, "ii", &p, &amount))
        return nullptr;
    VornaScript::addOil(p, amount);
    Py_RETURN_NONE;
}

PyObject* py_nearestMineralLocations(PyObject*, PyObject* args)
{
    int p, x, y, n, radius;
    if (!PyArg_ParseTuple(args, "iiiii", &p, &x, &y, &n, &radius))
        return nullptr;
    return pointListToPython(VornaScript::nearestMineralLocations(p, x, y, unsigned(n), unsigned(radius)));
}

PyObject* py_nearestOilLocations(PyObject*, PyObject* args)
{
    int p, x, y, n, radius;
    if (!PyArg_ParseTuple(args, "iiiii", &p, &x, &y, &n, &radius))
        return nullptr;
    return pointListToPython(VornaScript::nearestOilLocations(p, x, y, unsigned(n), unsigned(radius)));
}

PyObject* py_moveUnit(PyObject*, PyObject* args)
{
    int p, u, x, y;
    // The "i" format takes integers only. A script that computes a coordinate as 3.5 gets a
    // TypeError instead of a rounded cell, so it has to convert with int() first.
    if (!PyArg_ParseTuple(args, "iiii", &p, &u, &x, &y))
        return nullptr;
    VornaScript::moveUnit(p, u, x, y);
    Py_RETURN_NONE;
}

PyObject* py_moveUnitWithAttacking(PyObject*, PyObject* args)
{
    int p, u, x, y;
    if (!PyArg_ParseTuple(args, "iiii", &p, &u, &x, &y))
        return nullptr;
    VornaScript::moveUnitWithAttacking(p, u, x, y);
    Py_RETURN_NONE;
}

PyObject* py_attack(PyObject*, PyObject* args)
{
    int p, u, target;
    if (!PyArg_ParseTuple(args, "iii", &p, &u, &target))
        return nullptr;
    VornaScript::attack(p, u, target);
    Py_RETURN_NONE;
}

PyObject* py_stopUnit(PyObject*, PyObject* args)
{
    int p, u;
    if (!PyArg_ParseTuple(args, "ii", &p, &u))
        return nullptr;
    VornaScript::stopUnit(p, u);
    Py_RETURN_NONE;
}

PyObject* py_mineUnit(PyObject*, PyObject* args)
{
    int p, u, x, y;
    if (!PyArg_ParseTuple(args, "iiii", &p, &u, &x, &y))
        return nullptr;
    VornaScript::mineUnit(p, u, x, y);
    Py_RETURN_NONE;
}

PyObject* py_setUnitRotation(PyObject*, PyObject* args)
{
    int p, u;
    // Must stay a float, because "f" stores through a float pointer. The format also accepts
    // Python integers, so a rotation of 90 arrives as 90.0.
    float rotation;
    if (!PyArg_ParseTuple(args, "iif", &p, &u, &rotation))
        return nullptr;
    VornaScript::setUnitRotation(p, u, rotation);
    Py_RETURN_NONE;
}

PyObject* py_dropBomb(PyObject*, PyObject* args)
{
    int p, u, weapon, x, y;
    if (!PyArg_ParseTuple(args, "iiiii", &p, &u, &weapon, &x, &y))
        return nullptr;
    VornaScript::dropBomb(p, u, weapon, x, y);
    Py_RETURN_NONE;
}

PyObject* py_produceUnit(PyObject*, PyObject* args)
{
    int p, factory, type;
    if (!PyArg_ParseTuple(args, "iii", &p, &factory, &type))
        return nullptr;
    VornaScript::produceUnit(p, factory, type);
    Py_RETURN_NONE;
}

PyObject* py_spawnUnit(PyObject*, PyObject* args)
{
    int p, type, x, y;
    if (!PyArg_ParseTuple(args, "iiii", &p, &type, &x, &y))
        return nullptr;
    VornaScript::spawnUnit(p, type, x, y);
    Py_RETURN_NONE;
}

PyObject* py_teleportUnit(PyObject*, PyObject* args)
{
    int p, u, x, y;
    if (!PyArg_ParseTuple(args, "iiii", &p, &u, &x, &y))
        return nullptr;
    VornaScript::teleportUnit(p, u, x, y);
    Py_RETURN_NONE;
}

PyObject* py_unitsOnCell(PyObject*, PyObject* args)
{
    int x, y;
    if (!PyArg_ParseTuple(args, "ii", &x, &y))
        return nullptr;
    return intListToPython(VornaScript::unitsOnCell(x, y));
}

PyObject* py_unitsInRect(PyObject*, PyObject* args)
{
    int x1, y1, x2, y2;
    if (!PyArg_ParseTuple(args, "iiii", &x1, &y1, &x2, &y2))
        return nullptr;
    // The corners are passed on in the order given; this wrapper neither sorts nor clips them.
    return intListToPython(VornaScript::unitsInRect(x1, y1, x2, y2));
}

PyObject* py_cellOccupied(PyObject*, PyObject* args)
{
    int x, y;
    if (!PyArg_ParseTuple(args, "ii", &x, &y))
        return nullptr;
    return Py_BuildValue("i", VornaScript::cellOccupied(x, y) ? 1 : 0);
}

PyObject* py_unitPosition(PyObject*, PyObject* args)
{
    int u;
    if (!PyArg_ParseTuple(args, "i", &u))
        return nullptr;
    // One call fetches the position, so both coordinates in the tuple come from the same moment.
    const QPoint pos = VornaScript::unitPosition(u);
    return Py_BuildValue("(ii)", pos.x(), pos.y());
}

// The unit queries with one id and an integer result.
#define UNIT_INT_QUERY(name, expr)                   \
    PyObject* py_##name(PyObject*, PyObject* args)   \
    {                                                \
        int u;                                       \
        if (!PyArg_ParseTuple(args, "i", &u))        \
            return nullptr;                          \
        return Py_BuildValue("i", int(expr));        \
    }

// The second macro argument is expanded inside the generated function, after u has been parsed,
// which is why it can use u. This line defines py_unitOwner, the name that ENTRY(unitOwner) looks
// for in the table at the end.
UNIT_INT_QUERY(unitOwner, VornaScript::unitOwner(u))
UNIT_INT_QUERY(unitType, VornaScript::unitType(u))
UNIT_INT_QUERY(isUnitMobile, VornaScript::isUnitMobile(u) ? 1 : 0)
UNIT_INT_QUERY(canUnitShoot, VornaScript::canUnitShoot(u) ? 1 : 0)
UNIT_INT_QUERY(canUnitProduce, VornaScript::canUnitProduce(u) ? 1 : 0)
UNIT_INT_QUERY(isUnitAlive, VornaScript::isUnitAlive(u) ? 1 : 0)

PyObject* py_productionTypes(PyObject*, PyObject* args)
{
    int u;
    if (!PyArg_ParseTuple(args, "i", &u))
        return nullptr;
    return intListToPython(VornaScript::productionTypes(u));
}

PyObject* py_allPlayerUnits(PyObject*, PyObject* args)
{
    int p;
    if (!PyArg_ParseTuple(args, "i", &p))
        return nullptr;
    return intListToPython(VornaScript::allPlayerUnits(p));
}

// ---------------------------------------------------------------- camera

PyObject* py_moveCamera(PyObject* module, PyObject* args)
{
    float x, y, z;
    // Three separate numbers are expected, while cameraPos returns one list. To put a saved
    // position back, a script has to unpack it: moveCamera(*pos).
    if (!PyArg_ParseTuple(args, "fff", &x, &y, &z))
        return nullptr;
    // For a function of a module, Python passes the module object as the first argument. It leads
    // to the engine of the calling sub-interpreter, and so to the right view; the world functions
    // above call static methods and leave it unused.
    PythonScript::engine(module)->moveCamera(VnVector3(x, y, z));
    Py_RETURN_NONE;
}

PyObject* py_moveCameraBy(PyObject* module, PyObject* args)
{
    float x, y, z;
    if (!PyArg_ParseTuple(args, "fff", &x, &y, &z))
        return nullptr;
    PythonScript::engine(module)->moveCameraBy(VnVector3(x, y, z));
    Py_RETURN_NONE;
}

// The camera setters of one number.
#define CAMERA_SETTER(name, type, format)                 \
    PyObject* py_##name(PyObject* module, PyObject* args) \
    {                                                     \
        type v;                                           \
        if (!PyArg_ParseTuple(args, format, &v))          \
            return nullptr;                               \
        PythonScript::engine(module)->name(v);            \
        Py_RETURN_NONE;                                   \
    }

// The type and the format must agree, float with "f" and int with "i". The compiler does not check
// this, and a mismatch would make the parser store a value in the wrong representation. The first
// argument names both the wrapper and the engine method it calls.
CAMERA_SETTER(setCameraRotation, float, "f")
CAMERA_SETTER(setCameraRadius, float, "f")
CAMERA_SETTER(setCameraZ, float, "f")
CAMERA_SETTER(setCameraMoveMode, int, "i")
CAMERA_SETTER(commitCameraChanges, int, "i")

PyObject* py_cameraPos(PyObject* module, PyObject*)
{
    const VnVector3 pos = PythonScript::engine(module)->cameraPos();
    // Square brackets in the format build a list, where the light functions return tuples. The
    // list holds copies of the numbers, so changing it in the script does not move the camera.
    return Py_BuildValue("[f, f, f]", pos.x(), pos.y(), pos.z());
}

PyObject* py_cameraRotation(PyObject* module, PyObject*)
{
    // The float is widened to Python's double, so a script should not test for equality with a
    // decimal literal: 0.1 stored as a float comes back as about 0.100000001.
    return Py_BuildValue("f", PythonScript::engine(module)->cameraRotation());
}

PyObject* py_cameraRadius(PyObject* module, PyObject*)
{
    return Py_BuildValue("f", PythonScript::engine(module)->cameraRadius());
}

PyObject* py_cameraZ(PyObject* module, PyObject*)
{
    return Py_BuildValue("f", PythonScript::engine(module)->cameraZ());
}

// ---------------------------------------------------------------- lights

#define LIGHT_VECTOR4_GETTER(name)                                      \
    PyObject* py_##name(PyObject* module, PyObject* args)               \
    {                                                                   \
        int id;                                                         \
        if (!PyArg_ParseTuple(args, "i", &id))                          \
            return nullptr;                                             \
        return vector4ToPython(PythonScript::engine(module)->name(id)); \
    }

LIGHT_VECTOR4_GETTER(lightPos)
LIGHT_VECTOR4_GETTER(lightAmbient)
LIGHT_VECTOR4_GETTER(lightDiffuse)
LIGHT_VECTOR4_GETTER(lightSpecular)

PyObject* py_lightAttenuation(PyObject* module, PyObject* args)
{
    int id;
    if (!PyArg_ParseTuple(args, "i", &id))
        return nullptr;
    const VnVector3 a = PythonScript::engine(module)->lightAttenuation(id);
    // Gives the same shape of three that setLightAttenuation parses, so a value read from one
    // light can be passed unchanged to another.
    return Py_BuildValue("(fff)", a.x(), a.y(), a.z());
}

PyObject* py_lightEnabled(PyObject* module, PyObject* args)
{
    int id;
    if (!PyArg_ParseTuple(args, "i", &id))
        return nullptr;
    return Py_BuildValue("i", PythonScript::engine(module)->lightEnabled(id) ? 1 : 0);
}

// The inner parentheses in the format ask for one sequence of four numbers after the id:
// setLightPos(0, (1, 2, 3, 1)) parses, while five separate arguments raise a TypeError.
#define LIGHT_VECTOR4_SETTER(name)                                     \
    PyObject* py_##name(PyObject* module, PyObject* args)              \
    {                                                                  \
        int id;                                                        \
        float x, y, z, w;                                              \
        if (!PyArg_ParseTuple(args, "i(ffff)", &id, &x, &y, &z, &w))   \
            return nullptr;                                            \
        PythonScript::engine(module)->name(id, VnVector4(x, y, z, w)); \
        Py_RETURN_NONE;                                                \
    }

LIGHT_VECTOR4_SETTER(setLightPos)
LIGHT_VECTOR4_SETTER(setLightAmbient)
LIGHT_VECTOR4_SETTER(setLightDiffuse)
LIGHT_VECTOR4_SETTER(setLightSpecular)

PyObject* py_setLightAttenuation(PyObject* module, PyObject* args)
{
    int id;
    float c, l, q;
    if (!PyArg_ParseTuple(args, "i(fff)", &id, &c, &l, &q))
        return nullptr;
    PythonScript::engine(module)->setLightAttenuation(id, VnVector3(c, l, q));
    Py_RETURN_NONE;
}

PyObject* py_setLightEnabled(PyObject* module, PyObject* args)
{
    int id, enabled;
    if (!PyArg_ParseTuple(args, "ii", &id, &enabled))
        return nullptr;
    // Any integer other than 0 switches the light on. Python's True and False work too, since bool
    // is a kind of int there.
    PythonScript::engine(module)->setLightEnabled(id, enabled != 0);
    Py_RETURN_NONE;
}

PyObject* py_addLight(PyObject* module, PyObject*)
{
    return Py_BuildValue("i", PythonScript::engine(module)->addLight());
}

PyObject* py_removeLight(PyObject* module, PyObject* args)
{
    int id;
    if (!PyArg_ParseTuple(args, "i", &id))
        return nullptr;
    PythonScript::engine(module)->removeLight(id);
    Py_RETURN_NONE;
}

// ---------------------------------------------------------------- services

PyObject* py_aiDelay(PyObject*, PyObject*)
{
    return Py_BuildValue("f", VornaScript::aiDelay());
}

PyObject* py_startBenchmark(PyObject*, PyObject*)
{
    VornaScript::startBenchmark();
    Py_RETURN_NONE;
}

PyObject* py_endBenchmark(PyObject*, PyObject* args)
{
    // Must start as null: the bar in "|s" makes the argument optional, and the parser leaves the
    // variable untouched when it is omitted.
    const char* name = nullptr;
    if (!PyArg_ParseTuple(args, "|s", &name))
        return nullptr;
    // The parsed pointer refers to memory owned by the Python string, so it must not be freed here
    // or kept after the call. Copying it into a QString removes that dependence, and an omitted
    // name becomes a null QString.
    VornaScript::endBenchmark(name ? QString::fromUtf8(name) : QString());
    Py_RETURN_NONE;
}

PyObject* py_setRandomSeed(PyObject*, PyObject* args)
{
    int seed;
    // A number outside the range of int, such as 2147483648, raises an OverflowError here, and the
    // seed stays as it was.
    if (!PyArg_ParseTuple(args, "i", &seed))
        return nullptr;
    VornaScript::setRandomSeed(seed);
    Py_RETURN_NONE;
}

} // namespace

// Builds the Python name and the C++ function name from one word, so an entry without a matching
// py_ function does not compile. METH_VARARGS delivers positional arguments as a tuple and refuses
// keyword arguments.
#define ENTRY(name) {#name, py_##name, METH_VARARGS, nullptr}

// Reads back the pointer that registerModule stored in the module's state, a block the module
// definition sizes for exactly one pointer. The argument therefore has to be a module created from
// that definition. The pointer is borrowed: the engine's destructor ends the sub-interpreter that
// holds the module.
VornaScript* PythonScript::engine(PyObject* module)
{
    return *static_cast<VornaScript**>(PyModule_GetState(module));
}

// The module definition points at this table, so each engine's module offers the same functions.
// Python keeps using the entries after the module is created, so the table needs static storage. A
// wrapper can be called from scripts only once it is listed here, and new entries go before the
// null one, which ends the scan.
PyMethodDef PythonScript::mCallbacks[] = {
    ENTRY(areEnemies),
    ENTRY(allPlayers),
    ENTRY(minerals),
    ENTRY(addMinerals),
    ENTRY(oil),
    ENTRY(addOil),
    ENTRY(nearestMineralLocations),
    ENTRY(nearestOilLocations),
    ENTRY(moveUnit),
    ENTRY(moveUnitWithAttacking),
    ENTRY(attack),
    ENTRY(stopUnit),
    ENTRY(mineUnit),
    ENTRY(setUnitRotation),
    ENTRY(dropBomb),
    ENTRY(produceUnit),
    ENTRY(spawnUnit),
    ENTRY(teleportUnit),
    ENTRY(unitsOnCell),
    ENTRY(unitsInRect),
    ENTRY(cellOccupied),
    ENTRY(unitPosition),
    ENTRY(unitOwner),
    ENTRY(unitType),
    ENTRY(isUnitMobile),
    ENTRY(canUnitShoot),
    ENTRY(canUnitProduce),
    ENTRY(productionTypes),
    ENTRY(isUnitAlive),
    ENTRY(allPlayerUnits),
    ENTRY(moveCamera),
    ENTRY(moveCameraBy),
    ENTRY(setCameraRotation),
    ENTRY(setCameraRadius),
    ENTRY(setCameraZ),
    ENTRY(setCameraMoveMode),
    ENTRY(commitCameraChanges),
    ENTRY(cameraPos),
    ENTRY(cameraRotation),
    ENTRY(cameraRadius),
    ENTRY(cameraZ),
    ENTRY(lightPos),
    ENTRY(lightAmbient),
    ENTRY(lightDiffuse),
    ENTRY(lightSpecular),
    ENTRY(lightAttenuation),
    ENTRY(lightEnabled),
    ENTRY(setLightPos),
    ENTRY(setLightAmbient),
    ENTRY(setLightDiffuse),
    ENTRY(setLightSpecular),
    ENTRY(setLightAttenuation),
    ENTRY(setLightEnabled),
    ENTRY(addLight),
    ENTRY(removeLight),
    ENTRY(aiDelay),
    ENTRY(startBenchmark),
    ENTRY(endBenchmark),
    ENTRY(setRandomSeed),
    {nullptr, nullptr, 0, nullptr},
};
