# Outside libraries, all from Debian 12 packages (see scripts/install-deps.sh).

set(THREADS_PREFER_PTHREAD_FLAG ON)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(LUA52 REQUIRED IMPORTED_TARGET lua5.2)

# wxBase for the data and logic libraries (testable without a display).
find_package(wxWidgets 3.2 REQUIRED COMPONENTS base)
add_library(p3_wx_base INTERFACE)
target_include_directories(p3_wx_base SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
target_compile_definitions(p3_wx_base INTERFACE ${wxWidgets_DEFINITIONS})
target_compile_options(p3_wx_base INTERFACE ${wxWidgets_CXX_FLAGS})
target_link_libraries(p3_wx_base INTERFACE ${wxWidgets_LIBRARIES} Threads::Threads ZLIB::ZLIB)
unset(wxWidgets_LIBRARIES)
unset(wxWidgets_INCLUDE_DIRS)

# The HDF5 reader's variant object and its tests need no GUI.
find_package(HDF5 REQUIRED COMPONENTS C CXX)

# OpenGL also for the data-side appearance library: its program set calls GL directly.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL GLX)

if(P3_BUILD_PROGRAMS)
  find_package(GLUT REQUIRED)
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS gl core base adv richtext)
  add_library(p3_wx_gui INTERFACE)
  target_include_directories(p3_wx_gui SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(p3_wx_gui INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(p3_wx_gui INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(p3_wx_gui INTERFACE ${wxWidgets_LIBRARIES} OpenGL::GL OpenGL::GLU GLUT::GLUT
    Threads::Threads ZLIB::ZLIB)
  find_package(OpenEXR 3 CONFIG REQUIRED)
endif()

if(P3_BUILD_TESTS)
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()
if(P3_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
