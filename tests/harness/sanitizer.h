#pragma once
// Whether the build's allocator is the sanitizers' (VN_SANITIZED_ALLOCATOR),
// and the hook through which it shows every allocation there: their shadow
// memory fills any limit of the data size or the address space, so that
// limits on memory look at the allocations themselves.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define VN_SANITIZED_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VN_SANITIZED_ALLOCATOR 1
#endif
#endif

#ifdef VN_SANITIZED_ALLOCATOR
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif
