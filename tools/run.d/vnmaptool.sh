# Sourced by tools/run.sh: the map developer tool on the sample ground themes.
#   tools/run.sh vnmaptool create 64 64 earth [folder]
# Without a folder the map goes to map-64x64-earth in the user's own output
# folder (vn_output_env).
VN_TARGETS=(vnmaptool vngrounds)

vn_run() {
    vn_bundled_data_env
    if [[ $# -eq 0 ]]; then
        set -- themes
    fi
    if [[ $# -eq 4 && $1 == create ]]; then
        vn_output_env
        set -- "$@" "$VN_OUTPUT/map-${2}x${3}-$4"
    fi
    exec "$VN_BUILD_DIR/strategy/map/vnmaptool" "$@"
}
