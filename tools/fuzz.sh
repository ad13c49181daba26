#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer (AddressSanitizer and
# UndefinedBehaviorSanitizer) in their own build folder and runs one or all:
#     tools/fuzz.sh [target|all] [seconds]      (default: all, 600 seconds each)
#     tools/fuzz.sh --list                      names the targets
# Each run starts from the seeds in fuzz/corpus/<target>/ and the kept inputs
# in fuzz/regressions/<target>/. New inputs go to <build>/fuzz/work/<target>/;
# an input that crashes, takes longer than VN_FUZZ_TIMEOUT seconds (default 1)
# or more than 256 MB in one allocation goes to <build>/fuzz/crashes/<target>/.
# Mend the reader, then copy that input to fuzz/regressions/<target>/ so the
# normal test run replays it. VN_BUILD_DIR (default build-fuzz), VN_JOBS and
# VN_AREAS (default: every area) choose the build.
chosen_dir=${VN_BUILD_DIR:-}
source "$(dirname "$0")/common.sh"
VN_BUILD_DIR=${chosen_dir:-$VN_ROOT/build-fuzz}
timeout=${VN_FUZZ_TIMEOUT:-1}

target=${1:-all}
seconds=${2:-600}

"$VN_ROOT/tools/install-deps.sh" "$VN_ROOT/tools/packages/extra/fuzz.list"
areas=${VN_AREAS:-strategy;shootemup;spacegame;installer}
cmake -S "$VN_ROOT" -B "$VN_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DVN_FUZZ=ON -DVN_BUILD_TESTS=OFF -DVN_BUILD_BENCH=OFF "-DVN_AREAS=$areas" >/dev/null
bin=$VN_BUILD_DIR/fuzz/bin

if [[ $target == all || $target == --list ]]; then
    cmake --build "$VN_BUILD_DIR" -j "$VN_JOBS" --target vn_fuzz_all
    mapfile -t targets < <(cd "$bin" && ls fuzz_* | sed 's/^fuzz_//')
    if [[ $target == --list ]]; then
        printf '%s\n' "${targets[@]}"
        exit 0
    fi
else
    cmake --build "$VN_BUILD_DIR" -j "$VN_JOBS" --target "fuzz_$target"
    targets=("$target")
fi

export QT_QPA_PLATFORM=offscreen SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ALSOFT_DRIVERS=null LC_ALL=C.UTF-8
# The platform leaks the replays pass over are no findings here either.
export LSAN_OPTIONS=suppressions=$VN_ROOT/fuzz/driver/lsan.supp:print_suppressions=0
failed=()
for t in "${targets[@]}"; do
    work=$VN_BUILD_DIR/fuzz/work/$t
    crashes=$VN_BUILD_DIR/fuzz/crashes/$t
    mkdir -p "$work" "$crashes" "$VN_ROOT/fuzz/corpus/$t"
    # A target may need flags of its own (a dictionary, no leak checks):
    # fuzz/<area>/<target>.options, where @FUZZ@ stands for the fuzz folder.
    extra=()
    options=$(find "$VN_ROOT/fuzz" -name "$t.options" | head -n 1)
    if [[ -n $options ]]; then
        read -r -a extra < <(sed -e 's/#.*//' -e "s#@FUZZ@#$VN_ROOT/fuzz#g" "$options" | tr '\n' ' ') || true
    fi
    regressions=()
    [[ -d $VN_ROOT/fuzz/regressions/$t ]] && regressions=("$VN_ROOT/fuzz/regressions/$t")
    echo "== $t: $seconds s; new inputs in $work, crashes in $crashes"
    if ! nice -n 19 "$bin/fuzz_$t" -max_total_time="$seconds" -timeout="$timeout" \
            -rss_limit_mb=2048 -malloc_limit_mb=256 -close_fd_mask=3 -print_final_stats=1 \
            -artifact_prefix="$crashes/" "${extra[@]}" \
            "$work" "$VN_ROOT/fuzz/corpus/$t" "${regressions[@]}"; then
        failed+=("$t")
    fi
done
if ((${#failed[@]} > 0)); then
    echo "Targets that stopped on a finding: ${failed[*]} (inputs in $VN_BUILD_DIR/fuzz/crashes/)" >&2
    exit 1
fi
