#!/usr/bin/env python3
"""The balance report: every level played by the autoplayer with many seeds.

    tools/levels/balance.py [--seeds N] [--levels A-B] [--jobs J]
                            [--out DIR] [--stars] [--binary PATH]
                            [--benchmark]

Each level is played by two players, each with every seed: the judge (the
autoplayer, which takes one of the best moves) and a casual player, who in
four turns of five takes any move that makes a line instead (`autoplay ...
casual`: a person who often misses the best move). The casual player must
win each of levels 1 to 10 in 80% of its runs and none of 1 to 30 below 30%. The casual player's
columns in the CSV begin with casual_, and the plot shows both.

Each run is the game itself, headless and without drawing: level N started
directly (its tutorials marked done), the task popup tapped away, then
`autoplay` until the level ends, and the ending let run to its result
(`untilany`). From
the event log and the dumps of each run it takes whether the level was won,
the moves used, the stars, the score, the coins earned and the wall time of
the run; a run in which the board stops taking touches is a stall.

It writes DIR/balance.csv (one row a level), DIR/balance.png (the win rate
against the level number, modes marked, gates and bosses drawn) and prints
the levels below the targets: every level won in at least 20% of its seeds,
no stall. DIR defaults to docs/balance.

With --stars it also sets each level's score targets from the judge's won
runs (1 star: the lowest win; 2 stars, 3 stars and the fourth grade at
STAR_SHARES of the wins' scores), so that no grade takes most wins and three
stars are a real prize: levels drawn by hand in their own files, the others
in tools/levels/targets.json, from which tools/levels/design.py rewrites
their files. A time level's first star stays its clock's target.

With --benchmark it writes no report: it plays the chosen runs as the tool
first did (a process preparing a profile before every run, the work in the
system's temporary folder, each ending waited out for ENDING_SECONDS) and as
it does now (one profile a level, the work in memory, each run ended on its
result), BENCHMARK_PASSES times each in turn, and prints the runs per second
of both and their ratio.
"""
import argparse
import collections
import concurrent.futures
import csv
import dataclasses
import functools
import json
import os
import pathlib
import re
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parents[1]
sys.path.insert(0, str(HERE))
import design  # noqa: E402
import level as lv  # noqa: E402

MIN_WIN_RATE = 0.2
CLOCK = 1700000000
# Long enough for the slowest level's every move and its ending.
RUN_TIMEOUT = 300
MOVES = 400
IDLE_SECONDS = 60
ENDING_SECONDS = 60
TARGETS = HERE / "targets.json"
VICTORY = re.compile(r" event_game_victory int (\d+)$")
DEFEAT = re.compile(r" event_game_defeat ")
MOVE_DONE = " event_cell_move_done "
SCORE_UPDATE = re.compile(r" event_score_update int (-?\d+)$")


def level_number(path):
    return int(re.search(r"level(\d+)\.txt$", path.name).group(1))


def profile_script(level_no):
    # The level's own tutorials would take the touches: they are marked done
    # in the profile before the level starts, as for a player who has seen
    # them.
    return "".join(f"set guide_{n} b true\n" for n in (level_no, level_no + 1000)) + "quit\n"


PLAYERS = ("judge", "casual")


# The events that end a level: its victory screen (on the journey's last
# level, the victory itself, which the journey's end takes up and records),
# its defeat, or the daily challenge's result. The victory screen writes the
# reward into the profile as it opens.
RESULTS = ("event_add_victory_layer", "event_game_defeat", "event_daily_result")
LAST_LEVEL_RESULTS = ("event_game_victory", "event_game_defeat")
MAP_DATA = pathlib.Path("map") / "mapdata.json"
# A combo's coin still flying to the counter when the result comes lands
# within half a second.
SETTLE_SECONDS = 1


@functools.lru_cache(maxsize=None)
def last_level(data=()):
    """The journey's last level, from the first map data the run would read."""
    for folder in [*data, ROOT / "data"]:
        path = pathlib.Path(folder) / MAP_DATA
        if path.is_file():
            return int(json.loads(path.read_text()).get("max_lv", 0))
    return 0


def play_script(player, results=None):
    """The run's script: the task popup tapped away, autoplay to the level's
    end, then its ending up to the result, or (without `results`) waited out
    whole as it used to be."""
    ending = [f"untilany {' '.join(results)} {ENDING_SECONDS}", f"wait {SETTLE_SECONDS}"] if results \
        else [f"wait {ENDING_SECONDS}"]
    return "\n".join(["wait 0.5", "tap 240 60", f"autoplay {MOVES} {IDLE_SECONDS} {player}", *ending,
                      "dump profile profile.json", "quit"]) + "\n"


# Runs work in memory where the system has a memory-backed folder: the game
# syncs its profile to storage at each of its checkpoints, which a run thrown
# away after its report has no use for.
SCRATCH = "/dev/shm" if os.path.isdir("/dev/shm") and os.access("/dev/shm", os.W_OK) else None


@dataclasses.dataclass(frozen=True)
class Way:
    """How runs are played: where they work, whether every run prepares its
    own profile in a process of its own, and whether a run ends on its
    result or waits its ending out whole."""
    scratch: str | None
    profile_per_run: bool
    until_result: bool


NOW = Way(SCRATCH, profile_per_run=False, until_result=True)
# The tool as it was when its speed was first measured, the yardstick of
# --benchmark: its report is the same, only slower to make.
AS_FILED = Way(None, profile_per_run=True, until_result=False)


def prepare_profile(binary, level_no, folder):
    """The profile a run of the level starts from, written into `folder`:
    its path."""
    folder = pathlib.Path(folder)
    (folder / "profile.txt").write_text(profile_script(level_no))
    subprocess.run([binary, "--headless", "--no-render", "--clock", str(CLOCK), "--profile", str(folder / "profile.db"),
                    "--script", str(folder / "profile.txt")], cwd=folder, capture_output=True, timeout=RUN_TIMEOUT)
    return folder / "profile.db"


def play(binary, level_no, seed, player="judge", data=(), profile=None, way=NOW):
    """One autoplayed run: a dict of what it gave. `data` are folders
    searched before the shipped data (a level file of their own, say);
    `profile` one prepared for the level to start from a copy of (without
    it, the run prepares its own); `way` how the run is played (AS_FILED is
    the benchmark's yardstick)."""
    with tempfile.TemporaryDirectory(prefix="tidepool-balance-", dir=way.scratch) as work:
        work = pathlib.Path(work)
        if profile is None:
            prepare_profile(binary, level_no, work)
        elif profile.exists():
            shutil.copyfile(profile, work / "profile.db")
        results = None
        if way.until_result:
            results = LAST_LEVEL_RESULTS if level_no == last_level(tuple(data)) else RESULTS
        (work / "script.txt").write_text(play_script(player, results))
        common = [binary, "--headless", "--no-render", "--seed", str(seed), "--clock", str(CLOCK),
                  "--profile", str(work / "profile.db")]
        common += [arg for folder in data for arg in ("--data", str(folder))]
        start = time.monotonic()
        try:
            done = subprocess.run(common + ["--level", str(level_no), "--script", str(work / "script.txt"),
                                            "--events", str(work / "events.log")],
                                  cwd=work, capture_output=True, text=True, timeout=RUN_TIMEOUT)
            status, stderr = done.returncode, done.stderr
        except subprocess.TimeoutExpired:
            status, stderr = -1, "timed out"
        seconds = time.monotonic() - start
        log = (work / "events.log").read_text() if (work / "events.log").exists() else ""
        profile = {}
        if (work / "profile.json").exists():
            profile = json.loads((work / "profile.json").read_text())
    won = next((int(m.group(1)) for m in map(VICTORY.search, log.splitlines()) if m), None)
    lost = any(DEFEAT.search(line) for line in log.splitlines())
    stall = "not accepted touches" in stderr
    # The score when the tasks were done, before the ending's bonus: the
    # first star must be within it, or a level whose tasks are done plays on.
    task_score = 0
    for line in log.splitlines():
        if " event_gameover " in line:
            break
        m = SCORE_UPDATE.search(line)
        if m:
            task_score += int(m.group(1))
    return {
        "level": level_no, "seed": seed, "player": player, "won": won is not None, "lost": lost, "stars": won or 0,
        "moves": log.count(MOVE_DONE), "score": int(profile.get("level_score", 0)) if won is not None else 0, "task_score": task_score,
        "coins": int(profile.get("coin", 0)), "seconds": seconds, "stall": stall,
        "error": "" if status in (0,) else stderr.strip().splitlines()[-1:] or [f"status {status}"],
    }


# What the casual player's report keeps, and the share of its runs it must
# win: every early level is a near-sure win for a person, none of the first
# thirty a wall.
CASUAL_COLUMNS = ("win_rate", "moves_used", "stars", "stalls")
CASUAL_GOALS = ((10, 0.8), (30, 0.3))


def casual_goal(level_no):
    return next((share for last, share in CASUAL_GOALS if level_no <= last), 0)


def summarise(runs):
    won = [r for r in runs if r["won"]]
    def mean(values):
        return round(statistics.mean(values), 2) if values else 0
    stars = {k: sum(1 for r in won if r["stars"] == k) for k in range(1, 5)}
    return {
        "runs": len(runs), "win_rate": round(len(won) / len(runs), 3) if runs else 0,
        "moves_used": mean([r["moves"] for r in runs]), "stars": mean([r["stars"] for r in won]),
        "stars_1": stars[1], "stars_2": stars[2], "stars_3": stars[3], "stars_4": stars[4],
        "score_won": mean([r["score"] for r in won]), "coins": mean([r["coins"] for r in runs]),
        "seconds": mean([r["seconds"] for r in runs]), "stalls": sum(r["stall"] for r in runs),
        "errors": sum(1 for r in runs if r["error"] and not r["stall"]),
    }


def plot(rows, out, gates, bosses):
    from PIL import Image, ImageDraw, ImageFont
    width, height, left, bottom, top = 1200, 520, 60, 50, 44
    image = Image.new("RGB", (width, height), (250, 250, 252))
    draw = ImageDraw.Draw(image)
    try:
        font = ImageFont.truetype("DejaVuSans.ttf", 13)
    except OSError:
        font = ImageFont.load_default()
    levels = [r["level"] for r in rows]
    last = max(levels) if levels else 1
    plot_w, plot_h = width - left - 20, height - top - bottom
    def xy(level, rate):
        return left + (level - 1) / max(1, last - 1) * plot_w, top + (1 - rate) * plot_h
    for rate in (0, 0.2, 0.5, 0.8, 1.0):
        y = xy(1, rate)[1]
        draw.line([(left, y), (left + plot_w, y)], fill=(200, 60, 60) if rate == 0.2 else (225, 225, 230))
        draw.text((8, y - 7), f"{int(rate * 100)}%", fill=(60, 60, 70), font=font)
    for g in gates:
        x = xy(g, 0)[0]
        draw.line([(x, top), (x, top + plot_h)], fill=(120, 170, 230))
    for b in bosses:
        x = xy(b, 0)[0]
        draw.line([(x, top), (x, top + plot_h)], fill=(230, 150, 60))
    colours = {"moves": (40, 90, 200), "time": (30, 160, 90), "bomb": (200, 60, 60), "boss": (230, 130, 20)}
    casual = [xy(r["level"], r["casual_win_rate"]) for r in rows]
    if len(casual) > 1:
        draw.line(casual, fill=(190, 120, 200), width=2)
    for r, (x, y) in zip(rows, casual):
        draw.rectangle([x - 3, y - 3, x + 3, y + 3], outline=colours.get(r["mode"], (0, 0, 0)))
    points = [xy(r["level"], r["win_rate"]) for r in rows]
    if len(points) > 1:
        draw.line(points, fill=(150, 150, 160), width=1)
    for r, (x, y) in zip(rows, points):
        c = colours.get(r["mode"], (0, 0, 0))
        draw.ellipse([x - 4, y - 4, x + 4, y + 4], fill=c)
    for level in range(10, last + 1, 10):
        x = xy(level, 0)[0]
        draw.text((x - 8, top + plot_h + 8), str(level), fill=(60, 60, 70), font=font)
    draw.text((left, 4), "Win rate by level: judge (dots, grey line), casual player (squares, purple line)",
              fill=(20, 20, 30), font=font)
    draw.text((left, 20), "blue lines: gates, orange: bosses", fill=(20, 20, 30), font=font)
    legend_x = width - 380
    for i, (mode, c) in enumerate(colours.items()):
        draw.ellipse([legend_x + i * 90, 14, legend_x + i * 90 + 8, 22], fill=c)
        draw.text((legend_x + i * 90 + 12, 10), mode, fill=(20, 20, 30), font=font)
    image.save(out)


# The shares of the wins below the targets of 2 stars, 3 stars and the
# fourth grade: about 45% of wins take 1 star, 30% 2, 20% 3 and 5% the
# fourth grade, with room for the runs to differ from those measured.
STAR_SHARES = (0.45, 0.75, 0.95)
# The least share of the wins that three stars must take.
MIN_THREE_STARS = 0.15


def star_targets(runs):
    won = [r for r in runs if r["won"] and r["score"] > 0]
    if not won:
        return None
    scores = sorted(r["score"] for r in won)
    def at(share):
        return scores[min(len(scores) - 1, int(share * len(scores)))]
    def rounded(v):
        # Down, so that the win the target is taken from reaches it.
        return int(v) // 100 * 100 if v >= 1000 else int(v)
    # 1 star: within the poorest score a win had when its tasks were done (a
    # level plays on until its first star); then the final scores, end bonus
    # included, at STAR_SHARES of the wins.
    first = min(r["task_score"] for r in won) * 9 // 10
    targets = [max(100, first // 100 * 100 if first >= 1000 else first)]
    for share in STAR_SHARES:
        targets.append(max(rounded(at(share)), targets[-1] + 100))
    # Wins of equal scores at the top would all take the fourth grade and
    # leave three stars to few: it goes to the best score alone, or to none.
    three = sum(1 for v in scores if targets[2] <= v < targets[3])
    if three < MIN_THREE_STARS * len(scores):
        targets[3] = max(targets[3], scores[-1] // 100 * 100 + 100)
    return targets


# A level drawn by hand keeps its targets in its own file.
def write_hand_drawn_targets(path, targets):
    text = path.read_text()
    start = text.index('"scoreTargets"')
    end = text.index("]", start) + 1
    path.write_text(text[:start] + '"scoreTargets": ' + json.dumps(targets) + text[end:])


def play_all(binary, jobs, workers, way=NOW):
    """Every (level, seed, player) of `jobs` played on `workers` at a time:
    the results in the order of `jobs`, and the seconds they took."""
    started = time.monotonic()
    with concurrent.futures.ThreadPoolExecutor(workers) as pool, \
            tempfile.TemporaryDirectory(prefix="tidepool-balance-profiles-", dir=way.scratch) as folder:
        profiles = collections.defaultdict(lambda: None)
        if not way.profile_per_run:
            # One profile a level, every run of it starting from a copy.
            def prepare(n):
                (pathlib.Path(folder) / str(n)).mkdir()
                return prepare_profile(binary, n, pathlib.Path(folder) / str(n))
            levels = sorted({job[0] for job in jobs})
            profiles.update(zip(levels, pool.map(prepare, levels)))
        results = list(pool.map(lambda job: play(binary, *job, profile=profiles[job[0]], way=way), jobs))
    return results, time.monotonic() - started


# The benchmark's passes of each way, run alternately: the machine's load
# changes between them.
BENCHMARK_PASSES = 2


def benchmark(binary, jobs, workers):
    """Plays `jobs` the way the tool first did and the way it does now, in
    turn, and prints the runs per second of each and their ratio."""
    seconds = {AS_FILED: 0.0, NOW: 0.0}
    for n in range(BENCHMARK_PASSES):
        for name, way in (("as filed", AS_FILED), ("now", NOW)):
            before = [resource.getrusage(who) for who in (resource.RUSAGE_SELF, resource.RUSAGE_CHILDREN)]
            _, elapsed = play_all(binary, jobs, workers, way)
            tool, game = [resource.getrusage(who) for who in (resource.RUSAGE_SELF, resource.RUSAGE_CHILDREN)]
            def cpu(after, start):
                return (after.ru_utime - start.ru_utime + after.ru_stime - start.ru_stime) * 1000 / len(jobs)
            seconds[way] += elapsed
            print(f"pass {n + 1}, {name}: {len(jobs)} runs in {elapsed:.1f} s ({len(jobs) / elapsed:.1f} runs/s); "
                  f"CPU ms a run: the game's {cpu(game, before[1]):.1f}, the tool's {cpu(tool, before[0]):.1f}; "
                  f"load average {os.getloadavg()[0]:.1f}")
    runs = len(jobs) * BENCHMARK_PASSES
    before, after = runs / seconds[AS_FILED], runs / seconds[NOW]
    print(f"runs per second with {workers} jobs: {after:.1f} now against {before:.1f} as filed: ratio {after / before:.2f}")
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seeds", type=int, default=10)
    parser.add_argument("--levels", default="", help="A-B: only these levels")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--out", default=str(ROOT / "docs" / "balance"))
    parser.add_argument("--binary", default=str(ROOT / "build" / "tidepool"))
    parser.add_argument("--stars", action="store_true", help="set score targets from the won runs")
    parser.add_argument("--benchmark", action="store_true",
                        help="time the runs as the tool first played them and as it plays them now; no report")
    args = parser.parse_args(argv)
    paths = sorted((ROOT / "data" / "map").glob("episode1level*.txt"), key=level_number)
    if args.levels:
        a, _, b = args.levels.partition("-")
        lo, hi = int(a), int(b or a)
        paths = [p for p in paths if lo <= level_number(p) <= hi]
    mapdata = json.loads((ROOT / "data" / "map" / "mapdata.json").read_text())
    jobs = [(level_number(p), seed, player) for p in paths for seed in range(1, args.seeds + 1) for player in PLAYERS]
    if args.benchmark:
        return benchmark(args.binary, jobs, args.jobs)
    results, elapsed = play_all(args.binary, jobs, args.jobs)
    by_player = {player: {} for player in PLAYERS}
    for result in results:
        by_player[result["player"]].setdefault(result["level"], []).append(result)
    runs = by_player["judge"]
    rows = []
    for p in paths:
        n = level_number(p)
        level = lv.read_level(p)
        row = {"level": n, "mode": level.mode, "moves": level.move_limit, **summarise(runs[n])}
        casual = summarise(by_player["casual"][n])
        row.update({"casual_" + key: casual[key] for key in CASUAL_COLUMNS})
        rows.append(row)
    out = pathlib.Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with open(out / "balance.csv", "w", newline="") as f:
        writer = csv.DictWriter(f, fieldnames=list(rows[0]))
        writer.writeheader()
        writer.writerows(rows)
    plot(rows, out / "balance.png", mapdata.get("locklvs", []), mapdata.get("bosslvs", []))
    failing = [r for r in rows if r["win_rate"] < MIN_WIN_RATE or r["stalls"] or r["casual_stalls"]
               or r["casual_win_rate"] < casual_goal(r["level"])]
    for r in failing:
        print(f"level {r['level']} ({r['mode']}): won {r['win_rate']:.0%} of {r['runs']}, stalls {r['stalls']}; "
              f"casual won {r['casual_win_rate']:.0%} (goal {casual_goal(r['level']):.0%}), "
              f"stalls {r['casual_stalls']}")
    print(f"{len(rows)} levels, {len(jobs)} runs in {elapsed:.1f} s ({len(jobs) / elapsed:.1f} runs/s); {len(failing)} below their goals or stalled; "
          f"report in {out}")
    if args.stars:
        targets = json.loads(TARGETS.read_text()) if TARGETS.exists() else {}
        drawn = design.hand_drawn()
        for n, level_runs in runs.items():
            path = ROOT / "data" / "map" / f"episode1level{n}.txt"
            t = star_targets(level_runs)
            if not t:
                continue
            if lv.read_level(path).mode == "time":
                # A time level's first star is its clock's target.
                first = json.loads(path.read_text())["score"]
                t = [first] + [max(v, first + 100 * (i + 1)) for i, v in enumerate(t[1:])]
            if n in drawn:
                write_hand_drawn_targets(path, t)
            else:
                targets[str(n)] = t
        TARGETS.write_text(json.dumps(dict(sorted(targets.items(), key=lambda kv: int(kv[0]))), indent=1) + "\n")
        subprocess.run([sys.executable, str(HERE / "design.py")], check=True)
    return 1 if failing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
