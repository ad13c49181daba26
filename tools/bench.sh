#!/usr/bin/env bash
# Builds and runs every benchmark program; each prints its figures beside a
# reference measured in the same run. At the end: the goals each "ratio" and
# "budget" line missed, and the programs that failed (a non-zero status,
# which is also what a benchmark whose two sides disagreed ends with).
source "$(dirname "$0")/common.sh"
vn_build "$@"
found=0
failed=()
lines=$(mktemp)
trap 'rm -f "$lines"' EXIT
while IFS= read -r prog; do
    found=1
    echo "== $(basename "$prog")"
    # One failing benchmark must not hide the figures of the others.
    (cd "$(dirname "$prog")" && "$prog") | tee -a "$lines" || failed+=("$(basename "$prog")")
done < <(find "$VN_BUILD_DIR/bench" -type f -name 'bench_*' -perm -u+x | sort)
[[ $found == 1 ]] || echo "No benchmark programs are built."
missed=$(awk '($1 == "ratio" || $1 == "budget") && $4 == "goal" {
    v = $3 + 0; g = $6 + 0; op = $5
    ok = (op == "<=" && v <= g) || (op == "<" && v < g) || (op == ">=" && v >= g) || (op == ">" && v > g)
    if (!ok) print "  " $0
}' "$lines")
if [[ -n $missed ]]; then
    echo "Goals missed:"
    echo "$missed"
fi
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "Benchmarks that failed: ${failed[*]}" >&2
    exit 1
fi
