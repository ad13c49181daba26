# Sourced by tools/run.sh: the rendering tester on the generated sample
# species ("Human" and "Desert") in build/data. Unless the arguments choose
# a model, it shows the Human tank (so `tools/run.sh vnrender --lod 1` shows
# the tank's level 1); choosing one replaces it, e.g.
#   tools/run.sh vnrender --species desert --object rock
VN_TARGETS=(vnrender vnspecies)

vn_run() {
    local program="$VN_BUILD_DIR/strategy/render/vnrender"
    vn_bundled_data_env
    local chosen=0 arg
    for arg in "$@"; do
        case "$arg" in
        --species* | --unit* | --object* | -[suio]) chosen=1 ;;
        esac
    done
    vn_answers_without_display "$@" && chosen=1
    [[ $chosen -eq 0 ]] && set -- --species Human --unit Tank "$@"
    vn_answers_without_display "$@" || vn_session_bus_env
    if [[ -z "${DISPLAY:-}" ]] && ! vn_answers_without_display "$@"; then
        if command -v xvfb-run >/dev/null; then
            echo "DISPLAY is not set: starting vnrender on a virtual X server (xvfb-run)." >&2
            vn_exec_on_virtual_display "-screen 0 1280x1024x24 +extension GLX" "$program" "$@"
        fi
        echo "DISPLAY is not set and xvfb-run is missing: vnrender needs an X display with GLX." >&2
        exit 1
    fi
    exec "$program" "$@"
}
