# A static library made of every .cpp in DIR (an interface library while the folder has none yet).
function(nimbra_folder_library NAME DIR)
  file(GLOB _sources CONFIGURE_DEPENDS ${DIR}/*.cpp)
  if(_sources)
    add_library(${NAME} STATIC ${_sources})
    target_link_libraries(${NAME} PUBLIC nimbra_flags ${ARGN})
  else()
    add_library(${NAME} INTERFACE)
    target_link_libraries(${NAME} INTERFACE nimbra_flags ${ARGN})
  endif()
endfunction()

# One GoogleTest executable per test folder: every *_test.cpp in DIR.
function(nimbra_folder_tests NAME DIR)
  file(GLOB _sources CONFIGURE_DEPENDS ${DIR}/*_test.cpp)
  if(NOT _sources)
    return()
  endif()
  add_executable(${NAME} ${_sources})
  target_link_libraries(${NAME} PRIVATE nimbra_flags GTest::gtest GTest::gtest_main ${ARGN})
  # Exported symbols let the test allocator stand in for malloc inside a dlopen'ed plug-in.
  set_target_properties(${NAME} PROPERTIES ENABLE_EXPORTS ON)
  gtest_discover_tests(${NAME} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()
