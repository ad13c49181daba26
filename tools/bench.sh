#!/usr/bin/env bash
# Builds and runs every benchmark program; each prints its figures beside a
# reference measured in the same run.
source "$(dirname "$0")/common.sh"
vn_build "$@"
found=0
while IFS= read -r prog; do
    found=1
    echo "== $(basename "$prog")"
    (cd "$(dirname "$prog")" && "$prog")
done < <(find "$VN_BUILD_DIR/bench" -type f -name 'bench_*' -perm -u+x | sort)
[[ $found == 1 ]] || echo "No benchmark programs are built."
