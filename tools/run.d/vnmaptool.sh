# Sourced by tools/run.sh: the map developer tool on the sample ground themes.
#   tools/run.sh vnmaptool create 64 64 earth /tmp/map64
VN_TARGETS=(vnmaptool vngrounds)

vn_run() {
    vn_bundled_data_env
    if [[ $# -eq 0 ]]; then
        set -- themes
    fi
    exec "$VN_BUILD_DIR/strategy/map/vnmaptool" "$@"
}
