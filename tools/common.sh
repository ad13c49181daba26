# Shared by the set-up commands: installs what is missing, configures and builds.
# Sourced, not run. VN_BUILD_DIR picks the build folder (default: build/).
set -euo pipefail
VN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
VN_BUILD_DIR=${VN_BUILD_DIR:-$VN_ROOT/build}
# A folder given relative to where the command was started (the README's
# VN_BUILD_DIR=build-asan) is taken from there, also once ctest runs inside it.
[[ $VN_BUILD_DIR == /* ]] || VN_BUILD_DIR=$PWD/$VN_BUILD_DIR
VN_JOBS=${VN_JOBS:-$(nproc)}
VN_TARGETS=()

vn_build() {
    "$VN_ROOT/tools/install-deps.sh"
    cmake -S "$VN_ROOT" -B "$VN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${VN_BUILD_TYPE:-Release} "$@" >/dev/null
    if [[ ${#VN_TARGETS[@]} -gt 0 ]]; then
        cmake --build "$VN_BUILD_DIR" -j "$VN_JOBS" --target "${VN_TARGETS[@]}"
    else
        cmake --build "$VN_BUILD_DIR" -j "$VN_JOBS"
    fi
}

# Runs ctest in the build folder (arguments go to ctest) so that the test
# programs leave nothing in /tmp: each temporary folder a program makes is
# noted in a folder of the run's own (VN_TEST_FOLDER_LOG, see
# tests/harness/tempdir.h), which also takes the test framework's captured
# output (TEST_TMPDIR). Whatever of them still stands when the run ends, at
# its end or at Ctrl-C, is removed; one that a program left when it ended is
# named and fails the run. CTest runs below the build's vntest_reaper
# (tests/harness/reaper.cpp), which ends what the tests started and left
# running, servers that left for a session of their own included, before
# the folders go; what a run that ended by itself left running is named and
# fails it too.
VN_TEST_RUN=
vn_test_run_end() {
    [[ -n $VN_TEST_RUN ]] || return 0
    local folder
    if [[ -f $VN_TEST_RUN/folders ]]; then
        while IFS= read -r folder; do
            # Only what the harness names so: the list is ours, but a line
            # cut short by a killed program must not name another folder.
            if [[ $folder == /*/vntest-?????? ]]; then
                # A folder a test closed (0555, say) is opened again first.
                rm -rf -- "$folder" 2>/dev/null || { chmod -R u+rwX -- "$folder" 2>/dev/null; rm -rf -- "$folder"; }
            fi
        done <"$VN_TEST_RUN/folders"
    fi
    rm -rf -- "$VN_TEST_RUN"
    VN_TEST_RUN=
}

vn_ctest() {
    VN_TEST_RUN=$(mktemp -d "${TMPDIR:-/tmp}/vntest-run-XXXXXX")
    trap vn_test_run_end EXIT
    trap 'exit 130' INT
    trap 'exit 143' TERM
    trap 'exit 129' HUP
    local status=0 folder left=() reaper=()
    # A build without the tests has no reaper, and nothing for it to watch.
    [[ -x $VN_BUILD_DIR/tests/harness/vntest_reaper ]] && reaper=("$VN_BUILD_DIR/tests/harness/vntest_reaper")
    (cd "$VN_BUILD_DIR" && VN_TEST_FOLDER_LOG=$VN_TEST_RUN/folders TEST_TMPDIR=$VN_TEST_RUN/ "${reaper[@]}" ctest "$@") ||
        status=$?
    if [[ -f $VN_TEST_RUN/folders ]]; then
        while IFS= read -r folder; do
            if [[ -e $folder || -L $folder ]]; then
                left+=("$folder")
            fi
        done <"$VN_TEST_RUN/folders"
    fi
    for folder in "$VN_TEST_RUN"/* "$VN_TEST_RUN"/.[!.]*; do
        if [[ -e $folder && $folder != "$VN_TEST_RUN/folders" ]]; then
            left+=("$folder")
        fi
    done
    if ((${#left[@]} > 0)); then
        echo "Test programs left these behind (now removed):" >&2
        for folder in "${left[@]}"; do
            echo "  $folder" >&2
            { find "$folder" -mindepth 1 2>/dev/null | head -n 5 | sed "s|^$folder/|      |" >&2; } || true
        done
        status=1
    fi
    vn_test_run_end
    trap - EXIT INT TERM HUP
    return "$status"
}

# The strategy game's programs on the bundled sample data, whatever the user
# installed: the build's data folder takes the place of the user's own
# (XDG_DATA_HOME, ~/.local/share), which the programs search first and an
# install with the prefix ~/.local fills, and comes before the system
# folders, of which /usr/local/share, where an install as root goes, is left
# out. The user's own settings (XDG_CONFIG_HOME, ~/.config) are still read.
vn_bundled_data_env() {
    export XDG_DATA_HOME="$VN_BUILD_DIR/data"
    export XDG_DATA_DIRS="$VN_BUILD_DIR/data:/usr/share"
    export XDG_CONFIG_DIRS="$VN_BUILD_DIR/data/config:${XDG_CONFIG_DIRS:-/etc/xdg}"
}

# vn_private_folder <folder> <what it is> <setting>
# Makes <folder> with mode 0700 where it is not there yet and checks that it
# is a folder of the user's own: where that name in a /tmp that all users
# share already stands for something another user made (a folder, or a link
# to one), what the program writes there would be in that user's hands.
# Ends the command with a message naming the setting to use otherwise.
vn_private_folder() {
    local folder=$1 what=$2 setting=$3 me
    me=$(id -u)
    mkdir -m 700 -- "$folder" 2>/dev/null || true
    if [[ ! -e $folder && ! -L $folder ]]; then
        echo "Could not make the $what $folder; set $setting to a folder of your own." >&2
        exit 1
    fi
    if [[ $(stat -c %u -- "$folder") != "$me" || $(stat -L -c %u -- "$folder" 2>/dev/null) != "$me" || ! -d $folder ]]; then
        echo "The $what $folder is not a folder of yours (another user made it);" \
             "set $setting to a folder of your own." >&2
        exit 1
    fi
}

vn_user_name() {
    id -un 2>/dev/null || id -u
}

# The installer demo's own home and system folders (tools/run.d/setup.sh):
# $VN_DEMO_DIR, else a folder of the user's own, vn-installer-demo-<user>
# in $TMPDIR (or /tmp).
vn_demo_env() {
    local demo=${VN_DEMO_DIR:-}
    if [[ -z $demo ]]; then
        demo=${TMPDIR:-/tmp}/vn-installer-demo-$(vn_user_name)
        vn_private_folder "$demo" "demo folder" VN_DEMO_DIR
    fi
    mkdir -p "$demo/home/bin" "$demo/root/usr/share/applications"
    export VN_DEMO_HOME="$demo/home" VN_DEMO_ROOT="$demo/root" HOME="$demo/home"
    export PATH="$demo/home/bin:$PATH"
}

# Where the developer tools put what they make when not told where
# (tools/run.d/vnmodelshot.sh, vnmaptool.sh): $VN_OUTPUT_DIR, else a folder
# of the user's own, vn-output-<user> in $TMPDIR (or /tmp). Sets VN_OUTPUT.
vn_output_env() {
    VN_OUTPUT=${VN_OUTPUT_DIR:-}
    if [[ -z $VN_OUTPUT ]]; then
        VN_OUTPUT=${TMPDIR:-/tmp}/vn-output-$(vn_user_name)
        vn_private_folder "$VN_OUTPUT" "output folder" VN_OUTPUT_DIR
    else
        mkdir -p -- "$VN_OUTPUT"
    fi
}

# A session gives its programs a runtime folder of the user's own
# (XDG_RUNTIME_DIR); started outside one (a console without a login manager,
# a container), the programs would each warn that it is missing and make
# one themselves. The run command gives them vn-runtime-<user> in $TMPDIR
# (or /tmp) instead.
vn_runtime_env() {
    [[ -n ${XDG_RUNTIME_DIR:-} ]] && return 0
    local runtime=${TMPDIR:-/tmp}/vn-runtime-$(vn_user_name)
    vn_private_folder "$runtime" "runtime folder" XDG_RUNTIME_DIR
    export XDG_RUNTIME_DIR=$runtime
}

# A desktop session has a session bus; outside one (no address given, and
# none in the runtime folder, where the bus library looks too) the first
# program on a display that asks for the bus has the library start one
# (dbus-launch --autolaunch) that outlives the program, noted in the user's
# home (~/.dbus). The run command gives the program a bus of its own
# instead, listening in its runtime folder, which ends once the program and
# what it started have ended: a watcher waits for the end of a pipe that
# only they hold open, then stops the bus it started. Both are kept out of
# the terminal's reach: a Ctrl-C is for the program, which may still use
# the bus as it ends.
vn_session_bus_env() {
    [[ -n ${DBUS_SESSION_BUS_ADDRESS:-} || -S $XDG_RUNTIME_DIR/bus ]] && return 0
    local said address=
    said=$(mktemp -u "$XDG_RUNTIME_DIR/vn-session-bus-XXXXXX")
    mkfifo -m 600 -- "$said" || return 0
    exec {VN_BUS_HOLD}> >(
        exec >/dev/null 2>&1
        trap '' INT TERM HUP QUIT
        (
            trap - INT TERM HUP QUIT
            exec setsid dbus-daemon --session --nofork --nopidfile --address="unix:dir=$XDG_RUNTIME_DIR" \
                --print-address=3 3>"$said" </dev/null
        ) &
        cat
        # Also where the run command was stopped before it took the address.
        kill "$!" 2>/dev/null
        wait "$!"
        rm -f -- "$said"
    )
    # The address, or nothing where the bus could not start.
    read -r address <"$said" || true
    rm -f -- "$said"
    [[ -n $address ]] && export DBUS_SESSION_BUS_ADDRESS=$address
    return 0
}

# Runs a program on a virtual X server of its own (xvfb-run, with these
# server arguments) and ends with the program's status. The server never
# resets: one that resets when its last client leaves refuses connections
# meanwhile, and SDL 1.2 opens the display once to see that it is there and
# closes it before the program's real connection. The server is kept
# out of the terminal's reach (a session of its own): a Ctrl-C, a SIGTERM or
# a hang-up goes to the program alone, which would otherwise lose its display
# half-way through ending and fill the terminal with X I/O errors, and
# xvfb-run, killed, would leave its folder and key in /tmp. The server goes
# when the program has ended.
vn_exec_on_virtual_display() {
    local server_args=$1
    shift
    VN_DISPLAY_PIDFILE=
    VN_DISPLAY_PENDING=
    VN_DISPLAY_RUN=
    trap 'vn_signal_display_program INT' INT
    trap 'vn_signal_display_program TERM' TERM
    trap 'vn_signal_display_program HUP' HUP
    VN_DISPLAY_PIDFILE=$(mktemp "$XDG_RUNTIME_DIR/vn-display-program-XXXXXX")
    # What runs in the background here starts with Ctrl-C ignored; the
    # program takes it as it would in the foreground.
    # shellcheck disable=SC2016
    setsid xvfb-run -a -s "$server_args -noreset" env --default-signal=INT,QUIT bash -c 'echo $$ >"$0"; exec "$@"' "$VN_DISPLAY_PIDFILE" "$@" <&0 &
    VN_DISPLAY_RUN=$!
    local status=0
    while :; do
        if [[ -n $VN_DISPLAY_PENDING ]] && kill -0 "$VN_DISPLAY_RUN" 2>/dev/null; then
            # A signal before the program started waits for it to start.
            sleep 0.1
            vn_signal_display_program "$VN_DISPLAY_PENDING"
            continue
        fi
        status=0
        wait "$VN_DISPLAY_RUN" || status=$?
        # A signal ends the wait, not the run: wait again.
        kill -0 "$VN_DISPLAY_RUN" 2>/dev/null || break
    done
    rm -f -- "$VN_DISPLAY_PIDFILE"
    exit "$status"
}

vn_signal_display_program() {
    local pid=
    [[ -n $VN_DISPLAY_PIDFILE && -s $VN_DISPLAY_PIDFILE ]] && pid=$(<"$VN_DISPLAY_PIDFILE")
    if [[ -n $pid ]]; then
        VN_DISPLAY_PENDING=
        kill -"$1" "$pid" 2>/dev/null || true
    else
        VN_DISPLAY_PENDING=$1
    fi
}

# The graphical programs answer help, version and about options on the
# terminal before they reach a display: those need neither X nor xvfb-run.
vn_answers_without_display() {
    local arg
    for arg in "$@"; do
        case "$arg" in
        -h | --help | --help-all | -v | --version | --author | --license) return 0 ;;
        esac
    done
    return 1
}
