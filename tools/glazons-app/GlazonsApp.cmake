# The headless app: where it finds the sources' assets and the build's sealed files, the Java VM it
# starts the stand-in in (when the build has a JDK), and its end-to-end test against the local game
# server.
target_compile_definitions(glazons-app PRIVATE
  KV_APP_SOURCE_DIR="${PROJECT_SOURCE_DIR}" KV_APP_BUILD_DIR="${CMAKE_BINARY_DIR}")
# The sealed data files are made by a target that the top file defines after this one is read: the
# dependency is resolved when the build system is generated, and a missing target fails there.
add_dependencies(glazons-app protected_assets)

# With a JDK the program links libjvm and starts a VM itself. The stand-in activity loads the app's
# library by a name the VM finds linked into the program (JNI_OnLoad_glazons), so the VM resolves
# the native methods among the program's own symbols: the entry points are linked in whole and
# exported.
if(KV_APP_JAVA_CLASSES AND NOT KV_THREAD_SANITIZE)
  add_dependencies(glazons-app kv_java_standin)
  target_include_directories(glazons-app PRIVATE ${KV_APP_JNI_INCLUDE_DIRS})
  target_compile_definitions(glazons-app PRIVATE KV_APP_JAVA_CLASSPATH="${KV_APP_JAVA_CLASSES}")
  target_link_options(glazons-app PRIVATE
    "LINKER:--whole-archive" $<TARGET_FILE:kv_native> "LINKER:--no-whole-archive"
    "LINKER:--export-dynamic-symbol=Java_*" "LINKER:--export-dynamic-symbol=JNI_OnLoad_glazons")
  add_dependencies(glazons-app kv_native)
  target_link_libraries(glazons-app PRIVATE ${JAVA_JVM_LIBRARY})
  set(kv_app_jvm_runs jvm nojvm)
else()
  set(kv_app_jvm_runs nojvm)
endif()

if(KV_BUILD_TESTS)
  # The end-to-end test reads the sealed data files: building the app alone must make them.
  add_test(NAME GlazonsApp.buildingTheAppSealsItsDataFiles
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/check_build_dependency.sh glazons-app
      "$<JOIN:$<TARGET_PROPERTY:glazons-app,MANUALLY_ADDED_DEPENDENCIES>, >" protected_assets)
  set_tests_properties(GlazonsApp.buildingTheAppSealsItsDataFiles PROPERTIES LABELS tools)
  find_program(KV_PYTHON3 python3)
  # The first and second starts (GlazonsApp.endToEnd_<variant>), then one test per further scenario
  # (GlazonsApp.scenario_<name>_<variant>), each on its own temporary folder against its own server.
  set(kv_app_scenarios start tournament purchase boxes lives video social)
  # No server, or one the app cannot trust: the run fails and says why; --offline says what it skipped.
  add_test(NAME GlazonsApp.failsWithTheCauseWhenTheServerCannotBeUsed
    COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/glazons_app_honest_results.sh $<TARGET_FILE:glazons-app>
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
  set_tests_properties(GlazonsApp.failsWithTheCauseWhenTheServerCannotBeUsed PROPERTIES LABELS tools TIMEOUT 300)
  foreach(variant ${kv_app_jvm_runs})
    foreach(scenario ${kv_app_scenarios})
      if(scenario STREQUAL "start")
        set(kv_app_test GlazonsApp.endToEnd_${variant})
      else()
        set(kv_app_test GlazonsApp.scenario_${scenario}_${variant})
      endif()
      add_test(NAME ${kv_app_test}
        COMMAND bash ${PROJECT_SOURCE_DIR}/tests/tools/glazons_app_end_to_end.sh
          $<TARGET_FILE:glazons-app> ${variant} ${scenario}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
      set_tests_properties(${kv_app_test} PROPERTIES LABELS tools TIMEOUT 300)
      # A cross build's app runs under the emulator its tests run under (the words joined by spaces).
      if(CMAKE_CROSSCOMPILING_EMULATOR)
        string(JOIN " " kv_app_emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
        set_tests_properties(${kv_app_test} PROPERTIES ENVIRONMENT "KV_TEST_EMULATOR=${kv_app_emulator}")
      endif()
      if(variant STREQUAL "jvm")
        # The VM takes its own faults (implicit null checks) as signals: the sanitizers must let them through.
        set_tests_properties(${kv_app_test} PROPERTIES ENVIRONMENT
          "ASAN_OPTIONS=handle_segv=0:allow_user_segv_handler=1:detect_leaks=0:use_sigaltstack=0")
      endif()
    endforeach()
  endforeach()
  # The README's and docs/'s example commands name the release tree: they run in that tree's tests.
  if(KV_PYTHON3 AND CMAKE_BINARY_DIR STREQUAL "${PROJECT_SOURCE_DIR}/build/release")
    add_test(NAME Docs.exampleCommandsRunAsWritten
      COMMAND ${KV_PYTHON3} ${PROJECT_SOURCE_DIR}/tests/tools/check_doc_commands.py
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
    set_tests_properties(Docs.exampleCommandsRunAsWritten PROPERTIES LABELS tools TIMEOUT 600)
  endif()
endif()

# The scenario's checks that need no stage are tested in the tools' test program.
if(TARGET test_tools)
  target_sources(test_tools PRIVATE ${PROJECT_SOURCE_DIR}/tools/glazons-app/KVAppChecks.cpp)
endif()

# The start-up bench runs this program and reads its journal.
if(TARGET bench_GZStartupBench)
  add_dependencies(bench_GZStartupBench glazons-app)
  target_compile_definitions(bench_GZStartupBench PRIVATE KV_BENCH_APP="$<TARGET_FILE:glazons-app>")
endif()
