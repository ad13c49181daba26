# lib3ds as an imported target, Lib3ds::Lib3ds (Debian ships no CMake file).
if(NOT TARGET Lib3ds::Lib3ds)
    find_library(LIB3DS_LIBRARY NAMES 3ds REQUIRED)
    find_path(LIB3DS_INCLUDE_DIR lib3ds/file.h REQUIRED)
    add_library(Lib3ds::Lib3ds UNKNOWN IMPORTED GLOBAL)
    set_target_properties(Lib3ds::Lib3ds PROPERTIES
        IMPORTED_LOCATION ${LIB3DS_LIBRARY}
        INTERFACE_INCLUDE_DIRECTORIES ${LIB3DS_INCLUDE_DIR})
endif()
