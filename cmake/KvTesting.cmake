# Every test runs headless with HOME and the XDG folders inside the build tree,
# so no test ever reads or writes a real user's settings or database.
set(KV_TEST_HOME ${CMAKE_BINARY_DIR}/test-home)
foreach(sub "" /config /data /cache /runtime)
  file(MAKE_DIRECTORY ${KV_TEST_HOME}${sub})
endforeach()
file(CHMOD ${KV_TEST_HOME}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)

# One Qt Test executable per tst_*.cpp in the calling folder, labelled with the layer name.
function(kv_add_qtests layer)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tst_*.cpp)
  foreach(src IN LISTS tests)
    get_filename_component(base ${src} NAME_WE)
    set(name ${layer}_${base})
    add_executable(${name} ${src})
    target_link_libraries(${name} PRIVATE Qt6::Test ${T_LIBS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
    target_compile_definitions(${name} PRIVATE KV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES
      LABELS ${layer}
      TIMEOUT 300
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${KV_TEST_HOME};XDG_CONFIG_HOME=${KV_TEST_HOME}/config;XDG_DATA_HOME=${KV_TEST_HOME}/data;XDG_CACHE_HOME=${KV_TEST_HOME}/cache;XDG_RUNTIME_DIR=${KV_TEST_HOME}/runtime")
  endforeach()
endfunction()

# One Google Benchmark executable per bench_*.cpp in the calling folder.
function(kv_add_benchmarks layer)
  cmake_parse_arguments(B "" "" "LIBS" ${ARGN})
  file(GLOB benches CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench_*.cpp)
  foreach(src IN LISTS benches)
    get_filename_component(base ${src} NAME_WE)
    add_executable(${layer}_${base} ${src})
    target_link_libraries(${layer}_${base} PRIVATE benchmark::benchmark ${B_LIBS})
  endforeach()
endfunction()
