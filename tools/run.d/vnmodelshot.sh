# Sourced by tools/run.sh: draws a generated sample model into a PNG.
#   tools/run.sh vnmodelshot [--frame N] [--lod L] [--team #rrggbb] [model.3ds out.png]
# Without file arguments: the sample tank into tank.png in the user's own
# output folder (vn_output_env).
VN_TARGETS=(vnmodelshot vnsamplemodels vnspecies)

vn_run() {
    local program="$VN_BUILD_DIR/strategy/models/vnmodelshot"
    vn_bundled_data_env
    local files=0 arg
    for arg in "$@"; do
        [[ $arg == *.3ds || $arg == *.png ]] && files=$((files + 1))
    done
    if [[ $files -eq 0 ]]; then
        vn_output_env
        set -- "$@" "$VN_BUILD_DIR/data/vorna/themes/samples/models/tank.3ds" "$VN_OUTPUT/tank.png"
    fi
    if [[ -z "${DISPLAY:-}" ]]; then
        if command -v xvfb-run >/dev/null; then
            echo "DISPLAY is not set: drawing on a virtual X server (xvfb-run)." >&2
            vn_exec_on_virtual_display "-screen 0 1024x768x24 +extension GLX" "$program" "$@"
        fi
        echo "DISPLAY is not set and xvfb-run is missing: vnmodelshot needs an X display with GLX." >&2
        exit 1
    fi
    exec "$program" "$@"
}
