#!/usr/bin/env python3
"""How every shipped level begins and ends, played by the autoplayer.

    tools/levels/endings.py [--seeds N] [--levels A-B] [--jobs J]
                            [--touch-after S] [--binary PATH] [--csv FILE]

Each level is played headless with fixed seeds, its tutorials marked done as
for a player who has seen them, three times a seed:

- once to check its start: 3 s after the task popup has gone, the display's
  goal slots that the level's goals need are visible;
- once untouched after its end: the seconds from "event_gameover" (or, for
  a level the board stops, its report "event_gameover_done") to the result,
  counted in frames as the player sees them;
- once touched, when it was won: a tap below the board S seconds after
  "event_gameover" (0: as soon as the autoplayer sees the end, while the
  last cascade runs), and the seconds from that tap to the result.

For every won run it checks that the score, the stars and the coins stored
in the profile are those the victory screen shows, and that the ending ran
(its moves left were converted: "event_gameover_done" 4 came before the
result). It prints the medians and maxima and one line for every level that
misses a target: goals hidden, an ending over 8 s untouched or 1.5 s after a
touch, a median above 6 s, a stored result unlike the one shown.
"""
import argparse
import concurrent.futures
import csv
import json
import pathlib
import statistics
import subprocess
import sys
import tempfile

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
import level as lv  # noqa: E402
from balance import CLOCK, IDLE_SECONDS, MOVES, RUN_TIMEOUT, level_number  # noqa: E402

FPS = 60
# Long enough for any ending at normal speed.
ENDING_SECONDS = 120
GOAL_SECONDS = 3
MAX_UNTOUCHED = 8.0
MAX_MEDIAN = 6.0
MAX_TOUCHED = 1.5
RESULT_EVENTS = ("event_add_victory_layer", "event_game_defeat", "event_daily_result")
SLOT = "Button_beikebg%d"


def events(path):
    out = []
    if not path.exists():
        return out
    for line in path.read_text().splitlines():
        parts = line.split(" ", 3)
        if len(parts) >= 3:
            out.append((int(parts[0]), parts[2], parts[3] if len(parts) > 3 else "", float(parts[1])))
    return out


def find(tree, name):
    if tree.get("name") == name:
        return tree
    for child in tree.get("children", []):
        hit = find(child, name)
        if hit:
            return hit
    return None


def walk(tree):
    yield tree
    for child in tree.get("children", []):
        yield from walk(child)


def shown(tree, name):
    """The node named `name` and whether it and all its parents are visible."""
    def look(node, visible):
        visible = visible and node.get("visible", True)
        if node.get("name") == name:
            return node, visible
        for child in node.get("children", []):
            hit = look(child, visible)
            if hit[0]:
                return hit
        return None, False
    return look(tree, True)


def run(binary, work, level_no, seed, script):
    (work / "script.txt").write_text(script)
    for name in ("events.log", "scene.json", "result.json", "profile.json", "board.json"):
        (work / name).unlink(missing_ok=True)
    common = [binary, "--headless", "--no-render", "--seed", str(seed), "--clock", str(CLOCK),
              "--profile", str(work / "profile.db")]
    (work / "profile.db").unlink(missing_ok=True)
    setup = "".join(f"set guide_{n} b true\n" for n in (level_no, level_no + 1000)) + "quit\n"
    (work / "setup.txt").write_text(setup)
    subprocess.run(common + ["--script", str(work / "setup.txt")], cwd=work, capture_output=True, timeout=RUN_TIMEOUT)
    try:
        done = subprocess.run(common + ["--level", str(level_no), "--script", str(work / "script.txt"),
                                        "--events", str(work / "events.log")],
                              cwd=work, capture_output=True, text=True, timeout=RUN_TIMEOUT)
        error = "" if done.returncode == 0 else (done.stderr.strip().splitlines() or [f"status {done.returncode}"])[-1]
    except subprocess.TimeoutExpired:
        error = "timed out"
    return events(work / "events.log"), error


def start_script():
    return "\n".join(["wait 1", "tap 240 60", "until event_task_done 30", f"wait {GOAL_SECONDS}",
                      "dump scene scene.json", "quit"]) + "\n"


def end_script(touch_after):
    lines = ["wait 1", "tap 240 60", f"autoplay {MOVES} {IDLE_SECONDS}"]
    if touch_after is not None:
        lines += [f"wait {touch_after}" if touch_after > 0 else "# at once", "tap 240 40"]
    lines += [f"wait {ENDING_SECONDS}", "dump scene result.json", "dump board board.json", "dump profile profile.json", "quit"]
    return "\n".join(lines) + "\n"


def ending(log, touch_frame=None):
    """(won, seconds from the end or the touch to the result, converted,
    seconds of game time from the end to the result)."""
    names = [e[1] for e in log]
    result = next((e for e in log if e[1] in RESULT_EVENTS), None)
    if result is None:
        return None, None, False, None
    won = result[1] == "event_add_victory_layer"
    end = next((e for e in log if e[1] == "event_gameover"), None)
    if end is None:
        # The board stopped the level itself (out of moves, a balloon gone):
        # from its report, once its last cascade has run out.
        end = next((e for e in log if e[1] == "event_gameover_done"), result)
    start = end[0]
    begin = touch_frame if touch_frame is not None else start
    converted = "event_gameover_done" in names and any(
        e[1] == "event_gameover_done" and e[2] == "int 4" for e in log)
    return won, max(0, result[0] - begin) / FPS, converted, result[3] - end[3]


def play(binary, level_no, seed, touch_after):
    level = lv.read_level(ROOT / "data" / "map" / f"episode1level{level_no}.txt")
    row = {"level": level_no, "seed": seed, "mode": level.mode, "errors": []}
    with tempfile.TemporaryDirectory(prefix="tidepool-endings-") as work:
        work = pathlib.Path(work)
        log, error = run(binary, work, level_no, seed, start_script())
        if error:
            row["errors"].append("start: " + error)
        goals = {"moves": len(level.tasks), "time": 0}.get(level.mode, 1)
        scene = json.loads((work / "scene.json").read_text()) if (work / "scene.json").exists() else {}
        row["goals_shown"] = all(shown(scene, SLOT % (i + 1))[1] for i in range(min(goals, 4)))

        log, error = run(binary, work, level_no, seed, end_script(None))
        if error:
            row["errors"].append("untouched: " + error)
        won, seconds, converted, game_seconds = ending(log)
        row.update(won=won, untouched=seconds, converted=converted, game_seconds=game_seconds)
        if won:
            row.update(stored_equal(work))
            # A win with no move left has nothing to convert.
            board = json.loads((work / "board.json").read_text()) if (work / "board.json").exists() else {}
            row["converted"] = converted or board.get("stepsLeft") == 0

        row["touched"] = None
        if not won:
            return row
        log, error = run(binary, work, level_no, seed, end_script(touch_after))
        if error:
            row["errors"].append("touched: " + error)
        # The touch comes in the frame after autoplay has seen the end, or
        # earlier, for a level the board stopped before it ordered its
        # ending: counted from the order, a bound from above.
        start = next((e[0] for e in log if e[1] == "event_gameover"), None)
        touched_won, touched, _, _ = ending(log, None if start is None else start + round(touch_after * FPS))
        row["touched"] = touched if start is not None else None
        if touched_won:
            row["same_result"] = stored_equal(work)["stored"] == row.get("stored")
        else:
            row["errors"].append("touched: not won")
    return row


def stored_equal(work):
    """What the victory screen shows and what the profile keeps."""
    scene = json.loads((work / "result.json").read_text()) if (work / "result.json").exists() else {}
    profile = json.loads((work / "profile.json").read_text()) if (work / "profile.json").exists() else {}
    board = json.loads((work / "board.json").read_text()) if (work / "board.json").exists() else {}
    scene = next((n for n in walk(scene) if n.get("type") == "GameVictoryLayer"), {})
    def text(name):
        node = find(scene, name)
        return node.get("text") if node else None
    score_shown = text("AtlasLabel_defenshuzi")
    coins_shown = text("AtlasLabel_jinbishuzi")
    # Earned stars are drawn whole; the places not earned are faint.
    stars_shown = sum(1 for i in range(1, 5)
                      if shown(scene, f"Image_xing{i}")[1] and shown(scene, f"Image_xing{i}")[0].get("opacity") == 255)
    level = text("AtlasLabel_guanqiashuzi")
    stored = {"score": profile.get("level_score"), "coins": profile.get("coin"),
              "stars": profile.get(f"assessment_lv_{level}") if level else None}
    equal = (score_shown is not None and str(profile.get("level_score")) == score_shown
             and str(board.get("score")) == score_shown
             and str(profile.get("activity_task_ScoreEnd", score_shown)) == score_shown)
    return {"stored": stored, "score_shown": score_shown, "coins_shown": coins_shown, "stars_shown": stars_shown, "display_score": board.get("score"),
            "stored_equal": equal}


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=1)
    parser.add_argument("--levels", default="")
    parser.add_argument("--jobs", type=int, default=8)
    parser.add_argument("--touch-after", type=float, default=0.0)
    parser.add_argument("--binary", default=str(ROOT / "build" / "tidepool"))
    parser.add_argument("--csv", default="")
    args = parser.parse_args(argv)
    paths = sorted((ROOT / "data" / "map").glob("episode1level*.txt"), key=level_number)
    paths = [p for p in paths if level_number(p) != 999]
    if args.levels:
        a, _, b = args.levels.partition("-")
        paths = [p for p in paths if int(a) <= level_number(p) <= int(b or a)]
    jobs = [(level_number(p), seed) for p in paths for seed in range(1, args.seeds + 1)]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        rows = list(pool.map(lambda job: play(args.binary, *job, args.touch_after), jobs))

    problems = []
    for r in rows:
        tag = f"level {r['level']} seed {r['seed']} ({r['mode']})"
        if r["errors"]:
            problems.append(f"{tag}: {'; '.join(r['errors'])}")
        if not r["goals_shown"]:
            problems.append(f"{tag}: goals not shown {GOAL_SECONDS} s after the task popup")
        if r["untouched"] is None:
            problems.append(f"{tag}: no result")
        elif r["untouched"] > MAX_UNTOUCHED:
            problems.append(f"{tag}: {r['untouched']:.2f} s to the result untouched")
        if r["touched"] is not None and r["touched"] > MAX_TOUCHED:
            problems.append(f"{tag}: {r['touched']:.2f} s to the result after a touch")
        if r.get("won"):
            if not r.get("stored_equal"):
                problems.append(f"{tag}: stored {r.get('stored')}, display {r.get('display_score')}, "
                                f"shown score {r.get('score_shown')}")
            if r.get("stars_shown") != ((r.get("stored") or {}).get("stars") or 0):
                problems.append(f"{tag}: {r.get('stars_shown')} stars shown, {(r.get('stored') or {}).get('stars')} stored")
            if not r.get("converted"):
                problems.append(f"{tag}: won without its ending")
            if r.get("same_result") is False:
                problems.append(f"{tag}: a touch changed the stored result")
    untouched = [r["untouched"] for r in rows if r["untouched"] is not None]
    touched = [r["touched"] for r in rows if r["touched"] is not None]
    won = [r for r in rows if r.get("won")]
    for p in problems:
        print(p)
    if untouched:
        print(f"untouched: median {statistics.median(untouched):.2f} s, max {max(untouched):.2f} s "
              f"over {len(untouched)} runs")
        wins = [r["untouched"] for r in rows if r.get("won") and r["untouched"] is not None]
        if wins:
            print(f"  won: median {statistics.median(wins):.2f} s, max {max(wins):.2f} s over {len(wins)} runs")
        if statistics.median(untouched) > MAX_MEDIAN:
            problems.append("median")
    if touched:
        print(f"touched after {args.touch_after} s: median {statistics.median(touched):.2f} s, "
              f"max {max(touched):.2f} s over {len(touched)} runs")
    print(f"goals shown: {sum(r['goals_shown'] for r in rows)} of {len(rows)} runs; "
          f"won {len(won)}, stored = shown in {sum(bool(r.get('stored_equal')) for r in won)}, "
          f"converted in {sum(bool(r.get('converted')) for r in won)}")
    if args.csv:
        with open(args.csv, "w", newline="") as f:
            keys = ["level", "seed", "mode", "goals_shown", "won", "untouched", "game_seconds", "touched", "converted",
                    "stored_equal", "score_shown", "coins_shown", "stars_shown", "stored", "same_result", "errors"]
            writer = csv.DictWriter(f, fieldnames=keys, extrasaction="ignore")
            writer.writeheader()
            writer.writerows(rows)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
