# The uninstaller, on the demo home that `tools/run.sh setup` installs into
# (see setup.sh). Without arguments it lists the installed products (-l);
# give a product (and a component) to remove it.
VN_TARGETS=(uninstall_demo)
vn_run() {
    if [[ $# -eq 0 ]]; then
        set -- -l
    fi
    vn_demo_env
    echo "Demo home: $VN_DEMO_HOME"
    exec "$VN_BUILD_DIR/installer/demo/uninstall_demo" "$@"
}
