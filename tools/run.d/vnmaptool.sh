# Sourced by tools/run.sh: the map developer tool on the sample ground themes.
#   tools/run.sh vnmaptool create 64 64 earth /tmp/map64
VN_TARGETS=(vnmaptool vngrounds)

vn_run() {
    export XDG_DATA_DIRS="$VN_BUILD_DIR/data:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
    export XDG_CONFIG_DIRS="$VN_BUILD_DIR/data/config:${XDG_CONFIG_DIRS:-/etc/xdg}"
    if [[ $# -eq 0 ]]; then
        set -- themes
    fi
    exec "$VN_BUILD_DIR/strategy/map/vnmaptool" "$@"
}
