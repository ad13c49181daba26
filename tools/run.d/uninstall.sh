# The uninstaller. Without arguments it lists the products installed for
# the current user (read-only); give a product (and a component) to remove.
VN_TARGETS=(uninstall)
vn_run() {
    if [[ $# -eq 0 ]]; then
        set -- -l
    fi
    exec "$VN_BUILD_DIR/installer/uninstall/uninstall" "$@"
}
