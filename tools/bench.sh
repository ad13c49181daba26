#!/usr/bin/env bash
# Builds and runs every benchmark program; each prints its figures beside a
# reference measured in the same run.
source "$(dirname "$0")/common.sh"
vn_build "$@"
found=0
failed=()
while IFS= read -r prog; do
    found=1
    echo "== $(basename "$prog")"
    # One failing benchmark must not hide the figures of the others.
    (cd "$(dirname "$prog")" && "$prog") || failed+=("$(basename "$prog")")
done < <(find "$VN_BUILD_DIR/bench" -type f -name 'bench_*' -perm -u+x | sort)
[[ $found == 1 ]] || echo "No benchmark programs are built."
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Benchmarks that failed: ${failed[*]}" >&2
    exit 1
fi
