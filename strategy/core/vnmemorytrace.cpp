/*
 * Keeps a running byte total in one shared instance. increaseTotal() and decreaseTotal() change
 * the bare number, while add() and remove() also keep a size per address. The array helpers join
 * those two with new[] and delete[].
 */
#include "vnmemorytrace.h"

#include "vndebug.h"

#include <QMap>

struct VnMemoryTrace::VnMemoryTracePrivate {
    int total = 0;
    QMap<void*, int> blocks;
};

VnMemoryTrace* VnMemoryTrace::mMemoryTrace = nullptr;

namespace {
struct VnMemoryTraceDeleter {
    // Goes through deleteStatic() because the destructor is private.
    ~VnMemoryTraceDeleter() { VnMemoryTrace::deleteStatic(); }
};
} // namespace

VnMemoryTrace::VnMemoryTrace() : d(new VnMemoryTracePrivate) {}

VnMemoryTrace::~VnMemoryTrace()
{
    delete d;
}

void VnMemoryTrace::initStatic()
{
    if (mMemoryTrace)
        return;
    static VnMemoryTraceDeleter deleter;
    mMemoryTrace = new VnMemoryTrace;
}

void VnMemoryTrace::deleteStatic()
{
    delete mMemoryTrace;
    mMemoryTrace = nullptr;
}

void VnMemoryTrace::increaseTotal(int bytes)
{
    d->total += bytes;
}

void VnMemoryTrace::decreaseTotal(int bytes)
{
    d->total -= bytes;
}

void VnMemoryTrace::add(void* address, int bytes)
{
    d->blocks.insert(address, bytes);
    d->total += bytes;
}

void VnMemoryTrace::remove(void* address)
{
    if (!address)
        return;
    auto it = d->blocks.find(address);
    if (it == d->blocks.end()) {
        // An unknown address leaves the total as it was; the free helpers still delete such an
        // array.
        VN_WARNING() << "did not find " << QString::asprintf("%p", address) << endl;
        return;
    }
    d->total -= it.value();
    d->blocks.erase(it);
}

float* VnMemoryTrace::allocateFloatArray(int count)
{
    float* array = new float[count];
    // Four bytes per element: 3 floats add 12, and remove() later subtracts the recorded 12
    // without being told the count.
    add(array, count * 4);
    return array;
}

void VnMemoryTrace::freeFloatArray(float*& array)
{
    if (!array)
        return;
    remove(array);
    delete[] array;
    // Clearing the caller's pointer turns a second call with it into a no-op.
    array = nullptr;
}

unsigned int* VnMemoryTrace::allocateUIntArray(int count)
{
    unsigned int* array = new unsigned int[count];
    add(array, count * 4);
    return array;
}

void VnMemoryTrace::freeUIntArray(unsigned int*& array)
{
    if (!array)
        return;
    remove(array);
    delete[] array;
    array = nullptr;
}

int VnMemoryTrace::total() const
{
    return d->total;
}
