# Sourced by tools/run.sh: the .3ds model inspector on the generated sample
# models (build/data/vorna/themes/samples/models).
VN_TARGETS=(vn3dsdebug vnsamplemodels)

vn_run() {
    local program="$VN_BUILD_DIR/strategy/modeldebug/vn3dsdebug"
    vn_bundled_data_env
    vn_answers_without_display "$@" || vn_session_bus_env
    if [[ -z "${DISPLAY:-}" ]] && ! vn_answers_without_display "$@"; then
        if command -v xvfb-run >/dev/null; then
            echo "DISPLAY is not set: starting vn3dsdebug on a virtual X server (xvfb-run)." >&2
            vn_exec_on_virtual_display "-screen 0 1280x1024x24" "$program" "$@"
        fi
        echo "DISPLAY is not set and xvfb-run is missing: vn3dsdebug needs an X display." >&2
        exit 1
    fi
    exec "$program" "$@"
}
