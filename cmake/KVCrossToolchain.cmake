# Shared part of the ARM toolchain files: the caller sets KV_CROSS_TRIPLE (the Debian multiarch
# triple, e.g. aarch64-linux-gnu), KV_CROSS_PROCESSOR and KV_CROSS_QEMU (the qemu-user program).
# Compilers are Debian's cross compilers, libraries the foreign-architecture -dev packages in
# /usr/lib/<triple>; test programs run under qemu-user.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${KV_CROSS_PROCESSOR})
set(CMAKE_LIBRARY_ARCHITECTURE ${KV_CROSS_TRIPLE})

set(CMAKE_C_COMPILER ${KV_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${KV_CROSS_TRIPLE}-g++)
set(CMAKE_AR ${KV_CROSS_TRIPLE}-ar CACHE FILEPATH "")
set(CMAKE_RANLIB ${KV_CROSS_TRIPLE}-ranlib CACHE FILEPATH "")
set(CMAKE_NM ${KV_CROSS_TRIPLE}-nm CACHE FILEPATH "")
set(CMAKE_STRIP ${KV_CROSS_TRIPLE}-strip CACHE FILEPATH "")

# Headers and libraries come from the target's tree and the multiarch folders only; programs
# (python3, bash, the host's tools) from the host.
set(CMAKE_FIND_ROOT_PATH /usr/${KV_CROSS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /usr/lib/x86_64-linux-gnu/cmake)

# pkg-config reads the target's .pc files (and the architecture-free ones, RapidJSON's).
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/${KV_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

# No JDK for the target here: the Java VM tests and the app's VM variant are left out.
set(JAVA_HOME "" CACHE PATH "")
set(CMAKE_DISABLE_FIND_PACKAGE_JNI ON)
set(CMAKE_DISABLE_FIND_PACKAGE_Java ON)

find_program(KV_CROSS_QEMU_PROGRAM ${KV_CROSS_QEMU})
if(NOT KV_CROSS_QEMU_PROGRAM)
  message(FATAL_ERROR "${KV_CROSS_QEMU} not found (Debian package qemu-user)")
endif()
# Used by ctest for every test command of a target program, and by the gtest discovery. The
# programs run on the loader and libraries of the foreign packages (libc6:<arch>, libstdc++6:<arch>
# in /usr/lib/<triple>), the ones the -dev packages were built against: the cross compiler's own
# copy of the C library under /usr/<triple> may be an older release, and its loader with the newer
# libc.so.6 hangs the first thread a program starts. "-L /" also overrides a QEMU_LD_PREFIX of the
# environment.
set(CMAKE_CROSSCOMPILING_EMULATOR ${KV_CROSS_QEMU_PROGRAM} -L /)
