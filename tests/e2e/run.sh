#!/usr/bin/env bash
# Runs one end-to-end test: bash tests/e2e/run.sh BINARY FILE.test
#
# A .test file is a bash snippet run in a fresh temporary folder (the current
# directory, removed afterwards) with the helpers below. It writes the data
# and the script it needs, runs the game with `play`, and checks the exit
# status, the messages, the event log and the dumps. The first failed check
# ends the test with a message naming the test file's line.
#
# The data folder starts with a tutorial script without tutorials, so that
# the levels a test writes play as written; a test of the shipped tutorials
# removes it (rm data/game/game_guide.txt) or writes its own.
#
#   data FILE <<'EOF' ... EOF   write FILE under ./data (the run's --data folder)
#   script <<'EOF' ... EOF      write the script ./script.txt
#   play [OPTION...]            run the game headless with --no-render, a fixed
#                               seed, clock and profile, ./script.txt and the
#                               event log ./events.log, then the options given
#                               (which may override those); sets $status, keeps
#                               ./stdout and ./stderr
#   play_drawn [OPTION...]      the same, but the frames are drawn
#   expect_status N
#   expect_line FILE TEXT       FILE has the line TEXT exactly
#   expect_no_line FILE TEXT
#   expect_match FILE REGEX     some line of FILE matches the extended REGEX
#   expect_same FILE1 FILE2     the files are identical
#   expect_json FILE KEY VALUE  the indented JSON dump FILE has "KEY": VALUE
#   fail MESSAGE
set -uo pipefail

if [ $# -ne 2 ]; then
    echo "usage: run.sh BINARY FILE.test" >&2
    exit 2
fi
TIDEPOOL=$(realpath "$1")
TEST_FILE=$(realpath "$2")
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
# Local time marks and dates read the same on every machine, and so do the
# texts: English, unless a test names a language (`play --lang zh`, or a
# locale: `LANG=zh_CN.UTF-8 play`).
export TZ=UTC LANG=C.UTF-8
unset LC_ALL LC_MESSAGES

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tidepool-e2e.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
cd "$WORK" || exit 1
mkdir -p data/game
echo '{}' > data/game/game_guide.txt

SEED=1
CLOCK=1700000000
status=0

# The line of the test file that the failing check stands on.
test_line() {
    local i
    for ((i = 0; i + 1 < ${#BASH_SOURCE[@]}; i++)); do
        [ "${BASH_SOURCE[i + 1]}" = "$TEST_FILE" ] && { echo "${BASH_LINENO[i]}"; return; }
    done
    echo "?"
}

fail() {
    echo "FAIL $(basename "$TEST_FILE"):$(test_line): $*" >&2
    for f in stderr stdout; do
        [ -s "$f" ] && { echo "--- $f:" >&2; tail -n 20 "$f" >&2; }
    done
    exit 1
}

data() {
    mkdir -p "data/$(dirname "$1")"
    cat > "data/$1"
}

script() { cat > script.txt; }

run_game() {
    "$TIDEPOOL" --headless "$@" > stdout 2> stderr
    status=$?
    # A crash or a sanitizer report is never a pass, whatever the test expects.
    if [ "$status" -gt 3 ] || grep -q -E "^(==[0-9]+==ERROR|.*runtime error:)" stderr; then
        fail "the game crashed (exit $status)"
    fi
}

play() {
    run_game --no-render --seed "$SEED" --clock "$CLOCK" --profile profile.db --data data \
        --script script.txt --events events.log "$@"
}

play_drawn() {
    run_game --seed "$SEED" --clock "$CLOCK" --profile profile.db --data data \
        --script script.txt --events events.log "$@"
}

expect_status() {
    [ "$status" -eq "$1" ] || fail "exit status $status, expected $1"
}

expect_line() {
    grep -q -x -F -- "$2" "$1" 2>/dev/null || fail "$1 has no line '$2'"
}

expect_no_line() {
    ! grep -q -x -F -- "$2" "$1" 2>/dev/null || fail "$1 has the line '$2'"
}

expect_match() {
    grep -q -E -- "$2" "$1" 2>/dev/null || fail "no line of $1 matches '$2'"
}

expect_same() {
    cmp -s "$1" "$2" || fail "$1 and $2 differ: $(diff "$1" "$2" | head -n 5)"
}

expect_json() {
    grep -q -E -- "^ *\"$2\": $3,?\$" "$1" 2>/dev/null || fail "$1 has no \"$2\": $3"
}

# shellcheck source=/dev/null
source "$TEST_FILE"
echo "PASS $(basename "$TEST_FILE")"
