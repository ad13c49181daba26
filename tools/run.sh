#!/usr/bin/env bash
# Installs what is missing, builds a program and starts it on the bundled
# sample data:  tools/run.sh [program] [program arguments...]
# Each program's way of starting lives in tools/run.d/<program>.sh.
source "$(dirname "$0")/common.sh"

# Most complete program first: the default is the first one that exists.
preferred=(vnrender gorlax setup nyxal vn3dsdebug uninstall)
available=()
for p in "${preferred[@]}"; do
    [[ -f "$VN_ROOT/tools/run.d/$p.sh" ]] && available+=("$p")
done
for f in "$VN_ROOT"/tools/run.d/*.sh; do
    [[ -e $f ]] || continue
    p=$(basename "$f" .sh)
    [[ " ${available[*]} " == *" $p "* ]] || available+=("$p")
done

if [[ ${#available[@]} -eq 0 ]]; then
    echo "No program can be started yet." >&2
    exit 1
fi

program=${1:-${available[0]}}
[[ $# -gt 0 ]] && shift
if [[ ! -f "$VN_ROOT/tools/run.d/$program.sh" ]]; then
    echo "Unknown program '$program'. Programs: ${available[*]}" >&2
    exit 2
fi

# shellcheck source=/dev/null
source "$VN_ROOT/tools/run.d/$program.sh"
vn_build
vn_runtime_env
echo "Starting $program ..."
vn_run "$@"
