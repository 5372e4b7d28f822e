# 64-bit ARM (Android's arm64-v8a ABI: LP64, char unsigned) with Debian's aarch64 cross compiler.
set(KV_CROSS_TRIPLE aarch64-linux-gnu)
set(KV_CROSS_PROCESSOR aarch64)
set(KV_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/KVCrossToolchain.cmake)
