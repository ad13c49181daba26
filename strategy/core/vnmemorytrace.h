#pragma once
// Counts the bytes of the large arrays and small nodes the model code
// allocates, remembering each traced array's size so freeing it subtracts
// exactly what it added. The total is there to be read in a debugger.
#include <QtGlobal>

class VnMemoryTrace
{
public:
    // Creates the one instance when there is none; call before every use.
    static void initStatic();
    static VnMemoryTrace* self() { return mMemoryTrace; }
    // Deletes the instance (the recorded blocks stay allocated).
    static void deleteStatic();

    void increaseTotal(int bytes);
    void decreaseTotal(int bytes);
    void add(void* address, int bytes);
    void remove(void* address);

    float* allocateFloatArray(int count);
    void freeFloatArray(float*& array);
    unsigned int* allocateUIntArray(int count);
    void freeUIntArray(unsigned int*& array);

    int total() const;

private:
    VnMemoryTrace();
    ~VnMemoryTrace();

    struct VnMemoryTracePrivate;
    VnMemoryTracePrivate* d;
    static VnMemoryTrace* mMemoryTrace;
};
