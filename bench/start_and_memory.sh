#!/usr/bin/env bash
# How fast the game starts and how much memory Level 1 takes, on the release build:
#   - start: `tideway --headless --seconds 0` against Godot 3's server build starting an empty
#     project, run in turn (A B A B ...) so that a loaded machine slows both alike; prints the
#     median wall time of each and the median of the pairwise ratios.
#   - memory: peak resident set (1 MB = 10^6 bytes, from /usr/bin/time -v) of Level 1 played
#     for ADVANCE_SECONDS of game time through the driver, headless and then drawn at 1280 x 720
#     (SDL's offscreen driver: Mesa's software renderer on a machine without a GPU).
# Installs nothing. Godot's project is the smallest that starts: a project.godot naming an
# empty main scene (with no main scene at all Godot refuses the project and exits at once).
#
#   bench/start_and_memory.sh            # after `make build`
#   RUNS=11 ADVANCE_SECONDS=10 bench/start_and_memory.sh
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
GAME="${GAME:-$ROOT/build/release/tideway}"
RUNS="${RUNS:-7}"
ADVANCE_SECONDS="${ADVANCE_SECONDS:-30}"

if [[ ! -x "$GAME" ]]; then
    echo "no release build at $GAME; run 'make build' first" >&2
    exit 1
fi
if [[ ! -x /usr/bin/time ]]; then
    echo "/usr/bin/time is missing; on Debian: apt-get install -y time" >&2
    exit 1
fi

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

now_ns() { date +%s%N; }
# Wall seconds of one run of "$@", output thrown away.
wall() {
    local t0 t1
    t0=$(now_ns)
    "$@" >/dev/null 2>&1 || true
    t1=$(now_ns)
    echo "$(( t1 - t0 ))"
}
median() { sort -g | awk '{v[NR]=$1} END{ if (NR%2) print v[(NR+1)/2]; else print (v[NR/2]+v[NR/2+1])/2 }'; }

echo "== start (median of $RUNS runs each, in turn, after one warm-up)"
if command -v godot3-server >/dev/null 2>&1; then
    PROJECT="$WORK/godot"
    mkdir -p "$PROJECT"
    printf 'config_version=4\n\n[application]\n\nrun/main_scene="res://Main.tscn"\n' >"$PROJECT/project.godot"
    printf '[gd_scene format=2]\n\n[node name="Main" type="Node"]\n' >"$PROJECT/Main.tscn"
    GODOT=(godot3-server --path "$PROJECT" --quit)
    TIDEWAY=("$GAME" --headless --seconds 0)
    wall "${GODOT[@]}" >/dev/null
    wall "${TIDEWAY[@]}" >/dev/null
    : >"$WORK/a"; : >"$WORK/b"; : >"$WORK/r"
    for _ in $(seq "$RUNS"); do
        a=$(wall "${TIDEWAY[@]}")
        b=$(wall "${GODOT[@]}")
        echo "$a" >>"$WORK/a"
        echo "$b" >>"$WORK/b"
        awk -v a="$a" -v b="$b" 'BEGIN{printf "%.4f\n", a / b}' >>"$WORK/r"
    done
    awk -v a="$(median <"$WORK/a")" -v b="$(median <"$WORK/b")" -v r="$(median <"$WORK/r")" 'BEGIN{
        printf "tideway start   %.3f s\ngodot3 start    %.3f s\nstart ratio     %.2fx (tideway / godot3, median of pairs)\n",
               a / 1e9, b / 1e9, r }'
else
    echo "godot3-server is not installed: on Debian 'apt-get install -y godot3-server' (the start"
    echo "ratio needs it); tideway alone:"
    : >"$WORK/a"
    for _ in $(seq "$RUNS"); do wall "$GAME" --headless --seconds 0 >>"$WORK/a"; done
    awk -v a="$(median <"$WORK/a")" 'BEGIN{ printf "tideway start   %.3f s\n", a / 1e9 }'
fi

# Peak RSS in MB (10^6 bytes) of the driver playing Level 1 for ADVANCE_SECONDS.
level_rss() {
    local prefs="$WORK/prefs-$1"
    shift
    printf '{"cmd":"load","level":1}\n{"cmd":"advance","seconds":%s}\n{"cmd":"quit"}\n' "$ADVANCE_SECONDS" |
        /usr/bin/time -v "$@" --prefs-dir "$prefs" 2>"$WORK/time.txt" >/dev/null || true
    awk -F: '/Maximum resident set size/ { printf "%.1f MB\n", $2 * 1024 / 1e6 }' "$WORK/time.txt"
}

echo "== memory, Level 1 for $ADVANCE_SECONDS s of game time (peak resident set)"
echo "headless        $(level_rss headless "$GAME" --headless --driver)"
echo "1280 x 720      $(SDL_VIDEODRIVER=offscreen level_rss desktop "$GAME" --driver --size 1280x720)"
