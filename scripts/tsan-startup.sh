#!/usr/bin/env bash
# Builds the shell's test program with ThreadSanitizer (build-tsan-app/, only what test_app needs)
# and runs the threaded start-up and shutdown of the main object without windows, the filter
# chain while filters are added and removed on another thread and the Locus filter's particle
# selection on the worker pool (test_filter), and, in the real main
# window on an X server of its own, the next frame's preparation while the Filtering panel's edits
# and the paints change the filters, and while Remove Cache, Close Particle Data and an open free
# the blocks it reads, and a sorted draw of more than one slice, whose slices the pool copies
# while the paint's thread hands them to the driver (about 40 s).
# Usage: scripts/tsan-startup.sh (P3_JOBS=N limits the build to N jobs; default: every core)
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/pelistra3-ccache}
GEN=()
command -v ninja >/dev/null && GEN=(-G Ninja)
[ -f build-tsan-app/CMakeCache.txt ] || GEN_ARGS=("${GEN[@]}")
cmake -S . -B build-tsan-app ${GEN_ARGS[@]+"${GEN_ARGS[@]}"} -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DP3_SANITIZE=thread \
  -DP3_BUILD_BENCH=OFF >/dev/null
cmake --build build-tsan-app -j "${P3_JOBS:-$(nproc)}" --target test_app test_filter
# The unknown-block read's CPU bound against blank lines holds for the plain build (the whole
# check runs it there); the sanitizer's own cost differs between the two paths, 2-3x here.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build-tsan-app/tests/APP/test_app --gtest_filter='MainNoWindow.*:Registry.*:-MainNoWindow.MillionsOfUnknownBlocksReadLikeBlankLines'
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
  build-tsan-app/tests/FILTER/test_filter --gtest_filter='FilterChain.*:FilterChange.*:LocusFilter.*:ToolLocusSelection.*'
# The window's system libraries (GLib, GTK, fontconfig, Mesa) are not built with ThreadSanitizer:
# their own accesses are left unchecked; every access of our code stays checked.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1 \
  tests/common/own-display.sh build-tsan-app/tests/FILTER/test_filter \
  --gtest_filter='GuiFilterRange.PanelEditsWhileTheNextFrameIsPreparedStayWhole'
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1 \
  tests/common/own-display.sh build-tsan-app/tests/APP/test_app \
  --gtest_filter='GuiDataSession.CacheRemovalCloseAndOpenWaitForTheNextFrameBuild:GuiMixedPoints.ASortedOrderIsHeldAsItsIndicesAndDrawnFromThem'
