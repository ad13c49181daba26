# Shared by the set-up commands: installs what is missing, configures and builds.
# Sourced, not run. VN_BUILD_DIR picks the build folder (default: build/).
set -euo pipefail
VN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VN_BUILD_DIR=${VN_BUILD_DIR:-$VN_ROOT/build}
VN_JOBS=${VN_JOBS:-$(nproc)}
VN_TARGETS=()

vn_build() {
    "$VN_ROOT/tools/install-deps.sh"
    cmake -S "$VN_ROOT" -B "$VN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${VN_BUILD_TYPE:-Release} "$@" >/dev/null
    if [[ ${#VN_TARGETS[@]} -gt 0 ]]; then
        cmake --build "$VN_BUILD_DIR" -j "$VN_JOBS" --target "${VN_TARGETS[@]}"
    else
        cmake --build "$VN_BUILD_DIR" -j "$VN_JOBS"
    fi
}

# The installer demo's own home and system folders (tools/run.d/setup.sh).
vn_demo_env() {
    local demo=${VN_DEMO_DIR:-${TMPDIR:-/tmp}/vn-installer-demo}
    mkdir -p "$demo/home/bin" "$demo/root/usr/share/applications"
    export VN_DEMO_HOME="$demo/home" VN_DEMO_ROOT="$demo/root" HOME="$demo/home"
    export PATH="$demo/home/bin:$PATH"
}

# The graphical programs answer help, version and about options on the
# terminal before they reach a display: those need neither X nor xvfb-run.
vn_answers_without_display() {
    local arg
    for arg in "$@"; do
        case "$arg" in
        -h | --help | --help-all | -v | --version | --author | --license) return 0 ;;
        esac
    done
    return 1
}
