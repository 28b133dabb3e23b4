# Fuzzing build (clang only): the portable core instrumented for libFuzzer, with ASan and UBSan, and one
# program per harness of tests/fuzz. Configured by tools/build.sh fuzz; run by tools/fuzz.sh.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "the fuzzing build needs clang (CMAKE_CXX_COMPILER=clang++)")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                    -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
find_package(Iconv REQUIRED)

lumora_core_library(lumora_core)
target_link_libraries(lumora_core PUBLIC Iconv::Iconv)

file(GLOB LUMORA_FUZZ_HARNESSES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/fuzz_*.cpp)
foreach(f ${LUMORA_FUZZ_HARNESSES})
  get_filename_component(n ${f} NAME_WE)
  add_executable(${n} ${f})
  target_link_libraries(${n} PRIVATE lumora_core)
  target_link_options(${n} PRIVATE -fsanitize=fuzzer)
  lumora_warnings(${n})
endforeach()
