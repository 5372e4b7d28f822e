# 32-bit ARM (as Android's armeabi-v7a ABI: ILP32, char unsigned, long and size_t of 32 bits) with
# Debian's armhf cross compiler (ARMv7, hard float).
set(KV_CROSS_TRIPLE arm-linux-gnueabihf)
set(KV_CROSS_PROCESSOR armv7l)
set(KV_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/KVCrossToolchain.cmake)
