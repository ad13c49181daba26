# Sourced by tools/run.sh: the audio process, reading commands from standard
# input. `tools/run.sh vornaaudioprocess --commands` lists them; the sample
# sounds and music are in build/data/vorna/themes/species/human/sounds and
# build/data/vorna/music.
VN_TARGETS=(vornaaudioprocess vnsamplesounds)

vn_run() {
    vn_bundled_data_env
    if [[ $# -eq 0 && -t 0 ]]; then
        local sounds="$VN_BUILD_DIR/data/vorna/themes/species/human/sounds"
        echo "Type one command per line (--commands lists them), Ctrl-D ends. For example:" >&2
        echo "  1 1 human 0  " >&2
        echo "  51 1 human 0 move $sounds/order_move_01.wav" >&2
        echo "  50 1 human 0 move " >&2
    fi
    exec "$VN_BUILD_DIR/strategy/audioprocess/vornaaudioprocess" "$@"
}
