# Build helpers shared by every folder: compiler launcher, sanitizers, the library and test macros.

find_program(P3_CCACHE ccache)
if(P3_CCACHE)
  set(CMAKE_C_COMPILER_LAUNCHER ${P3_CCACHE})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${P3_CCACHE})
endif()

find_program(P3_LLD ld.lld)
if(P3_LLD)
  add_link_options(-fuse-ld=lld)
endif()

add_compile_options(-Wall -Wextra -Wno-unused-parameter)
# The programs, the tests and the benchmarks build without a warning, so a new one fails the build
# and is seen at once. Not in the sanitizer builds: there GCC's flow warnings look at the
# instrumented code and may differ from the plain build's.
option(P3_WERROR "A compiler warning fails the build (not in sanitizer builds)" ON)
if(P3_WERROR AND P3_SANITIZE STREQUAL "")
  add_compile_options(-Werror)
endif()
add_compile_definitions(_FILE_OFFSET_BITS=64 GL_GLEXT_PROTOTYPES)

if(P3_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(P3_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT P3_SANITIZE STREQUAL "")
  message(FATAL_ERROR "P3_SANITIZE must be empty, 'address' or 'thread'")
endif()

# p3_library(NAME FILES... [GUI] [LIBS ...])
# A static library of a SRC folder (one to four per folder). GUI libraries get the wx core/gl headers in their
# precompiled header; the others only see wxBase.
function(p3_library name)
  cmake_parse_arguments(A "GUI" "" "FILES;LIBS" ${ARGN})
  add_library(${name} STATIC ${A_FILES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/SRC)
  target_link_libraries(${name} PUBLIC ${A_LIBS})
  if(A_GUI)
    target_link_libraries(${name} PUBLIC p3_wx_gui)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/SRC/pch_gui.h)
  else()
    target_link_libraries(${name} PUBLIC p3_wx_base)
    target_precompile_headers(${name} PRIVATE ${PROJECT_SOURCE_DIR}/SRC/pch_base.h)
  endif()
endfunction()

# p3_test_program(NAME FILES... LIBS ...)
# One GoogleTest program per folder. Test suites named Tool* need an outside program
# (label "tool"), suites named Gui* need a display (label "gui"), the rest are "unit".
# Suites named GuiSerial* are gui tests that run alone (see below).
# Parameterised suites count by their own name (Prefix/GuiSuite.Test/param).
function(p3_test_program name)
  cmake_parse_arguments(A "" "" "FILES;LIBS" ${ARGN})
  add_executable(${name} ${A_FILES})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/common)
  target_compile_definitions(${name} PRIVATE
    P3_SOURCE_DIR="${PROJECT_SOURCE_DIR}" P3_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # Window tests run on an X server of their own (tests/common/own-display.sh).
  set_property(TARGET ${name} PROPERTY CROSSCOMPILING_EMULATOR ${PROJECT_SOURCE_DIR}/tests/common/own-display.sh)
  gtest_discover_tests(${name}
    TEST_FILTER "-Tool*:*/Tool*:Gui*:*/Gui*"
    TEST_LIST ${name}_unit
    PROPERTIES LABELS unit
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
  gtest_discover_tests(${name}
    TEST_FILTER "Tool*:*/Tool*"
    TEST_LIST ${name}_tool
    PROPERTIES LABELS tool
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
  gtest_discover_tests(${name}
    TEST_FILTER "Gui*:*/Gui*-GuiSerial*:*/GuiSerial*"
    TEST_LIST ${name}_gui
    PROPERTIES LABELS gui RUN_SERIAL FALSE
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
  # Suites named GuiSerial* send real X input (XTest): the pointer and the key focus are shared
  # by every window on the display, so they run while no other test has a window open.
  gtest_discover_tests(${name}
    TEST_FILTER "GuiSerial*:*/GuiSerial*"
    TEST_LIST ${name}_gui_serial
    PROPERTIES LABELS gui RUN_SERIAL TRUE
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120)
  # In an AddressSanitizer build with the programs, the window tests that use the program as a
  # whole (open, reopen and Save As of the example, a series loaded again through the Data
  # Loader, every Filter menu entry, a POV-Ray export, an image sequence, the scene windows with
  # their owners deleted, the programs' start) are listed once more under the label gui-asan:
  # scripts/sanitize.sh gui-address runs them.
  if(P3_SANITIZE STREQUAL "address" AND P3_BUILD_PROGRAMS)
    gtest_discover_tests(${name}
      TEST_FILTER "${P3_GUI_ASAN_TESTS}"
      TEST_LIST ${name}_gui_asan
      TEST_PREFIX "gui-asan:"
      PROPERTIES LABELS gui-asan
      WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 120)
  endif()
endfunction()

# The window tests of the gui-asan label (a gtest filter).
set(P3_GUI_ASAN_TESTS
  "GuiReopen.*:GuiLoaderReload.*:GuiMainWindow.ExamplePictureStepSnapshotSaveAndReopenGiveTheSamePicture:GuiMainWindow.FilterMenusEditRoutingAndPanels:GuiFilterWindow.MenuEntriesAddNamedPanelsWithHeaderAndRows:GuiPovRay.RenderedSnapshotCoversTheViewsOwnPicture:GuiViewOutput.PlainViewSequenceFrameCarriesNoStatusLineNorNavigator:GuiTextureEditor.DestroyedMaterialLeavesAnEmptyWindow:GuiTextureEditor.ChosenFilterConnectsItsMaterialAndItsRemovalEmptiesTheWindow:GuiTextureEditor.EditOfADeletedFiltersMaterialIsNotReplayed:GuiCameraConfig.MenuEntriesOpenTheWindowAndTheStereoPage:GuiLightEditor.RemoveButtonMovesTheFollowingLightsDownAndUndoes:*/GuiProgramStart.*"
  CACHE STRING "gtest filter of the window tests run under AddressSanitizer by the check")
