#!/usr/bin/env bash
# Runs every fuzz target for a short while: tests/fuzz/run.sh BUILD SECONDS [TARGET...]
#
# Each target first replays the inputs kept in regressions/TARGET (every one
# a crash, hang, leak or unbounded allocation found and fixed), then fuzzes
# for SECONDS from a corpus seeded with the shipped data (seeds/ holds the
# few seeds the data cannot give) with the dictionary dict/TARGET.dict. A
# crash is written to BUILD/fuzz/crashes/ and fails the run. The last line
# of each target gives its executions and coverage.
#
# Long runs by hand: FUZZ_JOBS=... or a larger SECONDS, and keep the corpus
# with FUZZ_CORPUS=DIR.
set -uo pipefail
if [ $# -lt 2 ]; then
    echo "usage: run.sh BUILD SECONDS [TARGET...]" >&2
    exit 2
fi
BUILD=$(realpath "$1")
SECONDS_EACH=$2
shift 2
HERE=$(cd "$(dirname "$0")" && pwd)
ROOT=$(cd "$HERE/../.." && pwd)
DATA=$ROOT/data
TARGETS=("$@")
[ ${#TARGETS[@]} -gt 0 ] || TARGETS=(level map_data guide layout sprite_sheet tmx particles armature strings picture prepared_picture profile sound)
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
WORK=$(mktemp -d "${TMPDIR:-/tmp}/tidepool-fuzz.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
CRASHES=$BUILD/fuzz/crashes
mkdir -p "$CRASHES"

# The shipped files each target reads, as its seeds.
seed_files() {
    case $1 in
        level) ls "$DATA"/map/episode*level*.txt ;;
        map_data) echo "$DATA/map/mapdata.json" ;;
        guide) ls "$DATA"/game/game_guide.txt "$HERE"/seeds/guide/* 2> /dev/null ;;
        layout) ls "$DATA"/csb/*.csb "$DATA"/ui/*.ExportJson 2> /dev/null ;;
        sprite_sheet) ls "$DATA"/sheets/*.plist "$DATA"/armature/*.plist ;;
        tmx) ls "$DATA/LvMaps.tmx" "$ROOT"/tests/data/tmx/*.tmx ;;
        particles) ls "$DATA"/star/*.plist "$ROOT"/tests/data/particles/*.plist ;;
        armature) ls "$DATA"/armature/*.ExportJson "$ROOT"/tests/data/armature/*.ExportJson ;;
        strings) ls "$DATA/strings.json" "$DATA/respath.json" ;;
        picture) ls "$ROOT"/tests/data/render/photo.jpg "$ROOT"/tests/data/render/sheet.png "$ROOT"/tests/data/particles/dot.png "$HERE"/seeds/font/* ;;
        prepared_picture) ls "$HERE"/seeds/prepared_picture/* ;;
        profile) ls "$HERE"/seeds/profile/* ;;
        sound) ls "$DATA"/audio/effect_0.ogg "$ROOT"/tests/data/audio/*.wav ;;
    esac
}

# Targets that read two kinds of input take a first byte that chooses.
selector() {
    case $1:$(basename "$2") in
        strings:respath.json | picture:*.png | picture:*.jpg) printf '\001' ;;
        strings:* | picture:*) printf '\000' ;;
    esac
}

failed=0
printf '%-13s %10s %8s %8s\n' target executions coverage features
for target in "${TARGETS[@]}"; do
    binary=$BUILD/fuzz/fuzz_$target
    [ -x "$binary" ] || { echo "no $binary (make test-fuzz builds it)" >&2; failed=1; continue; }
    corpus=${FUZZ_CORPUS:+$FUZZ_CORPUS/$target}
    corpus=${corpus:-$WORK/$target}
    mkdir -p "$corpus"
    while read -r file; do
        [ -f "$file" ] || continue
        { selector "$target" "$file"; cat "$file"; } > "$corpus/seed-$(basename "$file")"
    done < <(seed_files "$target")
    regressions=("$HERE"/regressions/"$target"/*)
    if [ -e "${regressions[0]}" ]; then
        if ! (cd "$WORK" && "$binary" -rss_limit_mb=2048 -timeout=20 "${regressions[@]}" > "$WORK/$target.regressions" 2>&1); then
            echo "$target: a kept regression input fails again:" >&2
            tail -n 30 "$WORK/$target.regressions" >&2
            failed=1
            continue
        fi
    fi
    dict=()
    [ -f "$HERE/dict/$target.dict" ] && dict=(-dict="$HERE/dict/$target.dict")
    (cd "$WORK" && "$binary" "$corpus" "${dict[@]}" -max_total_time="$SECONDS_EACH" -timeout=10 \
        -rss_limit_mb=2048 -malloc_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix="$CRASHES/$target-" ${FUZZ_JOBS:+-jobs=$FUZZ_JOBS -workers=$FUZZ_JOBS} \
        > "$WORK/$target.log" 2>&1)
    status=$?
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$WORK/$target.log" | awk '{s += $2} END {print s + 0}')
    cov=$(grep -oE 'cov: [0-9]+' "$WORK/$target.log" | tail -n 1 | awk '{print $2}')
    ft=$(grep -oE 'ft: [0-9]+' "$WORK/$target.log" | tail -n 1 | awk '{print $2}')
    printf '%-13s %10s %8s %8s\n' "$target" "$runs" "${cov:-?}" "${ft:-?}"
    if [ $status -ne 0 ]; then
        echo "$target: the fuzzer found a fault (input kept in $CRASHES):" >&2
        grep -E -A 25 '==ERROR|runtime error|ALARM|out-of-memory|malloc\(|leak' "$WORK/$target.log" | head -n 40 >&2
        failed=1
    fi
done
exit $failed
