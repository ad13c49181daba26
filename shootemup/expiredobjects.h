#pragma once
// The world's object lists own their objects through plain pointers and keep
// them in the order they came.
#include <cstddef>
#include <vector>

// Frees and removes every object whose isExpired() holds; the others keep
// their order. One pass, however many leave in the same frame.
template <typename T>
void deleteExpiredObjects(std::vector<T*>& objects)
{
    std::size_t kept = 0;
    for (T* object : objects) {
        if (object->isExpired())
            delete object;
        else
            objects[kept++] = object;
    }
    objects.resize(kept);
}
