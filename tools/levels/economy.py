#!/usr/bin/env python3
"""The coins of the journey: what a steady player earns against what props cost.

    tools/levels/economy.py [--csv docs/balance/balance.csv] [--boss-coins A,B,...]
                            [--attempts N] [--last N]

The player it follows wins each level once, with the balance report's mean
stars, pops the reward bubbles it meets on the map between levels, and buys
nothing. Its coins are the combos of its attempts (from the report's runs:
coins at the end of each run on a fresh profile, less the first win's and a
boss level's), the first win's coins by its grade with the companion players
that the wins open (their levels' coins and the green player's multiplier),
each boss level's coins of the map data (or those given) and the coin
bubbles. It prints the coins earned level by level up to --last (30), then
every tenth level, and checks the goal: a 2000-coin prop affordable by level
5 and another every 3 levels or sooner up to --last.
"""
import argparse
import csv
import json
import pathlib
import statistics
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
# First-win base coins by grade, the companion players' gates and the shop's
# prop prices, as the game sets them (level/victory_rules.cpp,
# profile/user_data.cpp); the defeat screen's continue prices
# (level/continue_rules.h).
FIRST_WIN_COINS = {0: 5, 1: 2, 2: 2, 3: 5, 4: 5}
PLAYER_GATES = [(1, 8), (3, 38), (2, 60), (6, 79)]
GREEN = 3
PROP_PRICES = {"hammer": 2000, "swap": 2000, "refresh": 3000, "convert": 3000, "add moves": 4000}
CONTINUE_PRICES = (500, 1000, 2000)
# The map's reward bubbles (map/level_overstory.cpp): a draw every 6 s, a
# reward bubble in 2% of them, one of 7 rewards of which one is coins. A
# player spends about this long on the map between two levels.
BUBBLE_DRAW_SECONDS = 6
REWARD_BUBBLE_CHANCE = 0.02
REWARD_KINDS = 7
MAP_SECONDS_PER_LEVEL = 45
# The goal: the first prop by this level, then one every this many levels.
FIRST_PROP_BY = 5
PROP_EVERY = 3


def coin_bubbles_per_level():
    return MAP_SECONDS_PER_LEVEL / BUBBLE_DRAW_SECONDS * REWARD_BUBBLE_CHANCE / REWARD_KINDS


def first_win_coins(row):
    """The base coins of a first win at the report's mean stars, and the
    share of runs won."""
    wins = sum(int(row["stars_%d" % g]) for g in range(1, 5))
    if not wins:
        return FIRST_WIN_COINS[3], 0.0, 0.0
    mean_grade = min(4, max(1, round(float(row["stars"]))))
    # The runs were paid by their own grades: what they held is taken out.
    paid = sum(FIRST_WIN_COINS[g] * int(row["stars_%d" % g]) for g in range(1, 5)) / wins
    return FIRST_WIN_COINS[mean_grade], paid, wins / int(row["runs"])


def goal_misses(earned, last, price):
    """The levels by which a further prop should have been affordable and was
    not: the k-th prop by FIRST_PROP_BY + PROP_EVERY x (k - 1)."""
    misses = []
    k = 1
    while FIRST_PROP_BY + PROP_EVERY * (k - 1) <= last:
        by = FIRST_PROP_BY + PROP_EVERY * (k - 1)
        if earned.get(by, 0) < k * price:
            misses.append((k, by, earned.get(by, 0)))
        k += 1
    return misses


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--csv", default=ROOT / "docs" / "balance" / "balance.csv")
    parser.add_argument("--map", default=ROOT / "data" / "map" / "mapdata.json")
    parser.add_argument("--boss-coins", help="comma-separated coins of the boss levels, in map order")
    parser.add_argument("--attempts", type=float, default=1, help="attempts a level takes (default 1)")
    parser.add_argument("--last", type=int, default=30, help="the last level of the goal")
    args = parser.parse_args()
    rows = list(csv.DictReader(open(args.csv)))
    data = json.load(open(args.map))
    bosses = data.get("bosslvs", [])
    coins = data.get("bosslvs_coin", [])
    if args.boss_coins:
        coins = [int(c) for c in args.boss_coins.split(",")]
    # The runs were played with the shipped map data's boss coins: a won
    # run's coins hold them, and they are not coins of play.
    paid_in_runs = dict(zip(bosses, data.get("bosslvs_coin", [])))
    boss_coins = dict(zip(bosses, coins))
    bubble = data.get("bubble_coins", 1) * coin_bubbles_per_level()

    opened, play_total, win_total, boss_total, bubble_total = set(), 0.0, 0.0, 0, 0.0
    cheapest = min(PROP_PRICES.values())
    average = statistics.mean(PROP_PRICES.values())
    earned = {}
    print("level  earned  of play  of wins  of bosses  of bubbles  cheapest props  average props")
    for row in rows:
        level = int(row["level"])
        base, paid, win_rate = first_win_coins(row)
        run_coins = float(row["coins"])
        boss_in_runs = win_rate * paid_in_runs.get(level, 0)
        if run_coins < boss_in_runs:
            boss_in_runs = 0
        # The combos of a run, won or lost.
        combo = max(0.0, run_coins - boss_in_runs - win_rate * paid)
        for player, after in PLAYER_GATES:
            if player in opened:
                continue
            if level > after:
                opened.add(player)
            break
        green = 1 if GREEN in opened else 0
        play_total += combo * args.attempts
        win_total += (green + 1) * base + len(opened)
        boss_total += boss_coins.get(level, 0)
        bubble_total += bubble
        total = play_total + win_total + boss_total + bubble_total
        earned[level] = total
        if level <= args.last or level % 10 == 0 or level == len(rows):
            print("%5d  %6d  %7d  %7d  %9d  %10d  %14.1f  %13.1f" % (
                level, total, play_total, win_total, boss_total, bubble_total, total / cheapest, total / average))
    levels = len(rows)
    print("per level: %.0f coins; a %d-coin prop every %.1f levels, an average one (%.0f) every %.1f"
          % (total / levels, cheapest, levels * cheapest / total, average, levels * average / total))
    first30 = earned.get(args.last, total) / max(1, min(args.last, levels))
    print("continue prices %s: the first is %.1f levels of coins over levels 1 to %d"
          % ("/".join(map(str, CONTINUE_PRICES)), CONTINUE_PRICES[0] / first30, args.last))
    misses = goal_misses(earned, min(args.last, levels), cheapest)
    if misses:
        for k, by, have in misses:
            print("goal missed: prop %d of %d coins by level %d, but %d earned" % (k, cheapest, by, have))
        return 1
    print("goal met: a %d-coin prop by level %d and another every %d levels or sooner up to level %d"
          % (cheapest, FIRST_PROP_BY, PROP_EVERY, min(args.last, levels)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
