# The space game's host program on the bundled sample data. It lives in its
# game directory (build/data/spacegame), where it finds data/*.nsf.
VN_TARGETS=(nyxal)

vn_run() {
    local game="$VN_BUILD_DIR/data/spacegame/nyxal"
    # Without arguments: a window rather than the full-screen default.
    [[ $# -eq 0 ]] && set -- --windowed --skip
    if [[ -z "${DISPLAY:-}" ]]; then
        if ! command -v xvfb-run >/dev/null; then
            echo "DISPLAY is not set and xvfb-run is missing: nyxal needs an X display." >&2
            exit 1
        fi
        echo "DISPLAY is not set: running nyxal under xvfb-run (nothing is shown;" \
             "set NYXAL_DEMO_SECONDS and NYXAL_DEMO_SHOT=file.bmp to end it and keep its last frame)." >&2
        export NYXAL_DEMO_SECONDS=${NYXAL_DEMO_SECONDS:-5}
        vn_exec_on_virtual_display "-screen 0 800x600x24" "$game" "$@"
    fi
    exec "$game" "$@"
}
