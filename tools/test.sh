#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# Extra arguments go to CMake, e.g. tools/test.sh -DSANITIZE=ON
# (use VN_BUILD_DIR=build-asan to keep that build apart).
source "$(dirname "$0")/common.sh"
vn_build "$@"
status=0
vn_ctest --output-on-failure -j "$VN_JOBS" || status=$?
# Every tool the tests drive comes from tools/install-deps.sh: a test that
# skipped for want of one did not run, which is no pass.
missing=$(grep -ho "missing tool: .*" "$VN_BUILD_DIR/Testing/Temporary/LastTest.log" | sort -u || true)
if [[ -n $missing ]]; then
    echo "Tests skipped for a tool that tools/install-deps.sh installs:" >&2
    sed 's/^/  /' <<<"$missing" >&2
    status=1
fi
exit "$status"
