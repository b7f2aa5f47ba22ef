# Helpers shared by all packages.
#
#   qv_package(<name> [QT] [DEPS <targets...>] [PRIVATE_DEPS <targets...>])
#     A static library from src/**/*.cpp with public headers in include/.
#     QT turns on moc for the package.
#   qv_tests(<name> [QT] [DEPS <targets...>] [SOURCES <files...>] [ENV <k=v...>])
#     One GoogleTest binary from tests/*.cpp (or SOURCES), registered with CTest.

function(qv_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(QV_WERROR)
    # GCC 12 reports these falsely inside the standard library at -O2.
    target_compile_options(${target} PRIVATE -Werror
      -Wno-error=maybe-uninitialized -Wno-error=restrict
      -Wno-error=stringop-overflow -Wno-error=array-bounds)
  endif()
endfunction()

function(qv_package name)
  cmake_parse_arguments(P "QT" "" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.h
    ${CMAKE_CURRENT_SOURCE_DIR}/include/*.h)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name}
    PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
    PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${P_DEPS} PRIVATE ${P_PRIVATE_DEPS})
  if(P_QT)
    set_target_properties(${name} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
  qv_warnings(${name})
endfunction()

function(qv_tests name)
  if(NOT QV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "QT" "" "DEPS;SOURCES;ENV" ${ARGN})
  if(T_SOURCES)
    set(srcs ${T_SOURCES})
  else()
    file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT srcs)
    return()
  endif()
  add_executable(${name}_tests ${srcs})
  target_include_directories(${name}_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/tests)
  target_link_libraries(${name}_tests PRIVATE ${name} ${T_DEPS} GTest::gtest GTest::gmock)
  # A package may bring its own main (Qt tests need an application object,
  # which qv_testing provides).
  if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests/main.cpp)
    target_link_libraries(${name}_tests PRIVATE qv_testing)
  else()
    target_link_libraries(${name}_tests PRIVATE GTest::gtest_main)
  endif()
  target_compile_definitions(${name}_tests PRIVATE
    QV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
    QV_BUNDLE_DIR="${QV_BUNDLE_DIR}")
  if(T_QT)
    set_target_properties(${name}_tests PROPERTIES AUTOMOC ON)
  endif()
  qv_warnings(${name}_tests)
  # Listing a sanitizer build's tests can take seconds on a busy machine.
  gtest_discover_tests(${name}_tests
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;${T_ENV}")
endfunction()
