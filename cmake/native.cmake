# Native build: the portable core and its tests, under AddressSanitizer and UndefinedBehaviorSanitizer.
option(LUMORA_SANITIZE "Build the native tier with ASan and UBSan" ON)
if(LUMORA_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
find_package(Iconv REQUIRED)

lumora_core_library(lumora_core)
target_link_libraries(lumora_core PUBLIC Iconv::Iconv)

# lumora-cli, whose requests go through libcurl: its units in a library the native tests use as well, and
# the program entry. `cmake --install` puts the program in the prefix's bin/.
find_package(CURL REQUIRED)
find_package(Threads REQUIRED)
set(LUMORA_CLI_ENTRY ${LUMORA_SRC}/cli/cli_entry_posix.cpp)
list(REMOVE_ITEM LUMORA_CLI_SOURCES ${LUMORA_CLI_ENTRY})
add_library(lumora_cli STATIC ${LUMORA_CLI_SOURCES})
target_link_libraries(lumora_cli PUBLIC lumora_core CURL::libcurl Threads::Threads)
lumora_warnings(lumora_cli)
add_executable(lumora-cli ${LUMORA_CLI_ENTRY})
target_link_libraries(lumora-cli PRIVATE lumora_cli)
lumora_warnings(lumora-cli)
install(TARGETS lumora-cli RUNTIME DESTINATION bin)

enable_testing()
lumora_add_gtest()
file(GLOB LUMORA_NATIVE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/native/*.cpp)
add_executable(lumora_native_tests ${LUMORA_NATIVE_TESTS})
target_link_libraries(lumora_native_tests PRIVATE lumora_cli lumora_core gtest gmock gtest_main)
# The include-layer check reads the sources.
target_compile_definitions(lumora_native_tests PRIVATE LUMORA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
lumora_warnings(lumora_native_tests)
add_test(NAME native COMMAND lumora_native_tests)

# Benchmarks: one program per file of bench/native, built when Google Benchmark is installed.
find_package(benchmark QUIET)
if(benchmark_FOUND)
  file(GLOB LUMORA_NATIVE_BENCH CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/native/*.cpp)
  foreach(f ${LUMORA_NATIVE_BENCH})
    get_filename_component(n ${f} NAME_WE)
    add_executable(${n} ${f})
    target_link_libraries(${n} PRIVATE lumora_core benchmark::benchmark)
    lumora_warnings(${n})
  endforeach()
endif()
