# The installer on the bundled sample medium. Without arguments it installs
# into a demo folder below $TMPDIR (no links in the system's bin folder);
# any arguments are passed to setup as they are.
VN_TARGETS=(setup uninstall installer_medium)
vn_run() {
    if [[ ! -t 0 ]]; then
        echo "setup needs a terminal on standard input." >&2
        exit 1
    fi
    local medium="$VN_BUILD_DIR/data/installer/medium"
    if [[ $# -eq 0 ]]; then
        set -- -i "${TMPDIR:-/tmp}/glint-garden-demo" -b ""
    fi
    cd "$medium"
    exec "$VN_BUILD_DIR/installer/setup/setup" "$@"
}
