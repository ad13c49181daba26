# gorlax: the shoot-em-up, run from its generated folder of images, sounds
# and levels (it reads ./images, ./sound and ./cfg from its working folder).
VN_TARGETS=(gorlax gorlax_data)

vn_run() {
    local dir="$VN_BUILD_DIR/data/gorlax"
    cd "$dir"
    if [[ -z "${DISPLAY:-}" ]]; then
        if ! command -v xvfb-run >/dev/null; then
            echo "DISPLAY is not set and xvfb-run is missing: gorlax needs an X display." >&2
            exit 1
        fi
        echo "DISPLAY is not set: starting gorlax on a virtual X server (xvfb-run); nothing will be visible." >&2
        vn_exec_on_virtual_display "-screen 0 1024x768x24" "$VN_BUILD_DIR/shootemup/gorlax" "$@"
    fi
    exec "$VN_BUILD_DIR/shootemup/gorlax" "$@"
}
