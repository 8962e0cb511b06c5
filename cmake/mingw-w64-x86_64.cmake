# Cross-builds the Windows x64 DLL with Debian's mingw-w64 (the POSIX-threads variant, which
# std::thread and std::mutex need).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(NIMBRA_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${NIMBRA_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${NIMBRA_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${NIMBRA_MINGW_PREFIX}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${NIMBRA_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Everything of the C and C++ runtimes goes into each module: the DLL imports only system DLLs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Wine runs the cross-built test programs.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
