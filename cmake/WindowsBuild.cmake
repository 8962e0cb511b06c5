# What the Windows build adds after the shared folders: the host-side loader and the suites that
# run under Wine, against GoogleTest built from its sources with the cross compiler.
add_subdirectory(host)
# The raster frame's benchmark (bench/CMakeLists.txt builds it for Linux): GDI+ timed under Wine.
add_executable(raster_frame_bench ${CMAKE_SOURCE_DIR}/bench/raster_frame_bench.cpp)
target_link_libraries(raster_frame_bench PRIVATE nimbra_editor nimbra_plugin)
if(NIMBRA_BUILD_TESTS)
  set(NIMBRA_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian's googletest package)")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${NIMBRA_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  enable_testing()
  add_subdirectory(tests/windows)
endif()

# The off-screen editor frame benchmark on Direct2D and GDI+, run under Wine (built on request:
# cmake --build build-windows --target editor_frame_bench). Wine's thread clock moves in 10 ms
# steps; the C runtime's clock() there is the wall clock.
add_executable(editor_frame_bench EXCLUDE_FROM_ALL ${CMAKE_SOURCE_DIR}/bench/editor_frame_bench.cpp
  ${CMAKE_SOURCE_DIR}/bench/raster_frame_scenes.cpp)
target_link_libraries(editor_frame_bench PRIVATE nimbra_editor nimbra_plugin)
target_compile_definitions(editor_frame_bench PRIVATE _USE_MATH_DEFINES)
