#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Extra arguments go to CMake, e.g. tools/test.sh -DSANITIZE=ON
# (use VN_BUILD_DIR=build-asan to keep that build apart).
source "$(dirname "$0")/common.sh"
vn_build "$@"
cd "$VN_BUILD_DIR"
ctest --output-on-failure -j "$VN_JOBS"
