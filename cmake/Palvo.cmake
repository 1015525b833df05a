# Adds every direct child folder of PARENT that has a CMakeLists.txt.
function(palvo_add_subdirectories parent)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${parent}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# palvo_platform_library(NAME sources... [LIBS libs...])
# A shared library palvo_NAME beside the program; includes are spelled from the repository root.
function(palvo_platform_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_library(palvo_${name} SHARED ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(palvo_${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(palvo_${name} PUBLIC ${ARG_LIBS})
  if(PALVO_DEVELOPMENT)
    target_compile_definitions(palvo_${name} PUBLIC PALVO_DEVELOPMENT=1)
  endif()
endfunction()

# palvo_test(NAME sources... [LIBS libs...]): one GoogleTest executable, run offscreen by CTest.
function(palvo_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  target_link_libraries(${name} PRIVATE palvo_test_main ${ARG_LIBS} GTest::gtest GTest::gmock)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;PALVO_SOURCE_DIR=${PROJECT_SOURCE_DIR};PALVO_BUILD_DIR=${CMAKE_BINARY_DIR}"
    TIMEOUT 1200)
endfunction()
