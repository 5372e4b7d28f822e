# Tests that run the native bridge against a real Java VM and the Java stand-in of the app's side
# (platform/java/). Included at the end of tests/CMakeLists.txt; without a JDK they are skipped.
#
# - the native library is compiled with the JDK's jni.h (it needs nothing else of the JDK);
# - the Java stand-in is compiled with javac;
# - the native code under test becomes one shared library, loaded by Java with System.load;
# - each tests/**/jni/*Test.cpp becomes a test program that starts the VM with -Xcheck:jni and is the
#   only thing linked against libjvm.

if(NOT DEFINED ENV{JAVA_HOME} AND EXISTS /usr/lib/jvm/java-17-openjdk-amd64)
  set(ENV{JAVA_HOME} /usr/lib/jvm/java-17-openjdk-amd64)
endif()
find_package(Java 17 COMPONENTS Development QUIET)
find_package(JNI QUIET)
# The app (tools/glazons-app) runs the stand-in in a VM when these are set; they stay empty without a JDK.
set(KV_APP_JAVA_CLASSES "" CACHE INTERNAL "")
set(KV_APP_JNI_INCLUDE_DIRS "" CACHE INTERNAL "")
if(NOT Java_FOUND OR NOT JNI_FOUND OR NOT JAVA_JVM_LIBRARY)
  message(STATUS "No JDK found: the Java VM tests are skipped")
  return()
endif()

target_include_directories(kv_native PRIVATE ${JNI_INCLUDE_DIRS})

# A Java VM does not run under ThreadSanitizer; the bridge's own threads are covered without it.
if(KV_THREAD_SANITIZE)
  message(STATUS "ThreadSanitizer build: the Java VM tests are skipped")
  return()
endif()

file(GLOB_RECURSE kv_java_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/platform/java/*.java)
set(kv_java_classes ${CMAKE_CURRENT_BINARY_DIR}/java-classes)
add_custom_command(
  OUTPUT ${kv_java_classes}/.stamp
  COMMAND ${CMAKE_COMMAND} -E remove_directory ${kv_java_classes}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${kv_java_classes}
  COMMAND ${Java_JAVAC_EXECUTABLE} -Xlint:all -Werror -d ${kv_java_classes} ${kv_java_sources}
  COMMAND ${CMAKE_COMMAND} -E touch ${kv_java_classes}/.stamp
  DEPENDS ${kv_java_sources}
  COMMENT "Compiling the Java stand-in of the app's side"
  VERBATIM)
add_custom_target(kv_java_standin DEPENDS ${kv_java_classes}/.stamp)
set(KV_APP_JAVA_CLASSES ${kv_java_classes} CACHE INTERNAL "")
set(KV_APP_JNI_INCLUDE_DIRS "${JNI_INCLUDE_DIRS}" CACHE INTERNAL "")

# Every object of the native library (its exported entry points included), of the libraries the JVM
# tests drive directly, and whatever else those need.
set(kv_jni_whole kv_native kv_network kv_economy kv_utility kv_data kv_platform_system)
set(kv_jni_stub ${CMAKE_CURRENT_BINARY_DIR}/kv_native_jni_stub.cpp)
if(NOT EXISTS ${kv_jni_stub})
  file(WRITE ${kv_jni_stub} "// the shared library is made of the native library's objects\n")
endif()
add_library(kv_native_jni SHARED ${kv_jni_stub})
add_dependencies(kv_native_jni ${kv_jni_whole})
set(kv_jni_archives "")
foreach(library ${kv_jni_whole})
  list(APPEND kv_jni_archives $<TARGET_FILE:${library}>)
endforeach()
target_link_options(kv_native_jni PRIVATE -Wl,--whole-archive ${kv_jni_archives} -Wl,--no-whole-archive)
target_link_libraries(kv_native_jni PRIVATE kv_all)

file(GLOB_RECURSE kv_jni_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*/jni/*Test.cpp)
foreach(source ${kv_jni_tests})
  file(RELATIVE_PATH rel ${CMAKE_CURRENT_SOURCE_DIR} ${source})
  string(REGEX REPLACE "\\.cpp$" "" stem ${rel})
  string(REPLACE "/" "_" stem ${stem})
  string(REGEX MATCH "^[^/]+" label ${rel})
  add_executable(test_${stem} ${source})
  add_dependencies(test_${stem} kv_java_standin)
  if(COMMAND kv_test_compile_options)
    kv_test_compile_options(test_${stem})
  endif()
  target_include_directories(test_${stem} PRIVATE ${JNI_INCLUDE_DIRS})
  target_link_libraries(test_${stem} PRIVATE kv_native_jni ${JAVA_JVM_LIBRARY} GTest::gtest Threads::Threads
    kv_external)
  target_compile_definitions(test_${stem} PRIVATE
    KV_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KV_JAVA_CLASSPATH="${kv_java_classes}"
    KV_NATIVE_JNI_LIBRARY="$<TARGET_FILE:kv_native_jni>")
  # The VM takes its own faults (implicit null checks) as signals: the sanitizers must let them through.
  gtest_discover_tests(test_${stem}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    PROPERTIES LABELS ${label}
      ENVIRONMENT "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:use_sigaltstack=0"
    DISCOVERY_TIMEOUT 60)
endforeach()
