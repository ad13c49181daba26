# The installer on the bundled sample medium. It runs with a home of its
# own (the installed-product database lives in the account's home, which
# HOME does not move): setup_demo takes it from VN_DEMO_HOME, and puts the
# system-wide menu entries below VN_DEMO_ROOT. Both live in the demo folder
# ($VN_DEMO_DIR, default the user's own $TMPDIR/vn-installer-demo-<user>,
# see vn_demo_env); the product installs into its home's games folder by
# default. Arguments pass through to setup.
VN_TARGETS=(setup_demo uninstall_demo installer_medium)
vn_run() {
    if [[ ! -t 0 ]]; then
        echo "setup needs a terminal on standard input." >&2
        exit 1
    fi
    vn_demo_env
    echo "Demo home: $VN_DEMO_HOME (database in $VN_DEMO_HOME/.quor, links in $VN_DEMO_HOME/bin)"
    echo "System menu folders: below $VN_DEMO_ROOT"
    cd "$VN_BUILD_DIR/data/installer/medium"
    exec "$VN_BUILD_DIR/installer/demo/setup_demo" "$@"
}
