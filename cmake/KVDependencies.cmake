# Everything comes from the system's packages; nothing is downloaded.
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
pkg_check_modules(RAPIDJSON REQUIRED IMPORTED_TARGET RapidJSON)
pkg_check_modules(LZ4 REQUIRED IMPORTED_TARGET liblz4)
pkg_check_modules(XXHASH REQUIRED IMPORTED_TARGET libxxhash)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET libcurl)

add_library(kv_external INTERFACE)
target_link_libraries(kv_external INTERFACE
  PkgConfig::RAPIDJSON PkgConfig::LZ4 PkgConfig::XXHASH PkgConfig::CURL Threads::Threads)
# RapidJSON with std::string support.
target_compile_definitions(kv_external INTERFACE RAPIDJSON_HAS_STDSTRING=1)

if(KV_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(KV_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()

# jni.h for the bridge to the app's Java side. Only the JVM tests link the VM itself.
if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(ENV{JAVA_HOME} /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(JNI QUIET)
