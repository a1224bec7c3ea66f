#!/usr/bin/env python3
"""The coins of the journey: what a steady player earns against what props cost.

    tools/levels/economy.py [--csv docs/balance/balance.csv] [--boss-coins A,B,...]
                            [--attempts N]

From the balance report's runs (coins at the end of each run on a fresh
profile: the combo banners' coins, and a win's coins with a boss level's)
it separates the coins of play from the coins of the first win, then walks the journey as a
player who wins every level after N attempts (default: as many as the
autoplayer needs, at most 3): the combos of every attempt, the first win's
coins by its grade with the companion players that the wins open (their
levels' coins and the green player's multiplier), and each boss level's
coins of the map data (or those given). It prints, every tenth level and at
the end, the coins earned so far and how many props of the cheapest and of
the average shop price they buy.
"""
import argparse
import csv
import json
import pathlib
import statistics

ROOT = pathlib.Path(__file__).resolve().parents[2]
# First-win base coins by grade, the companion players' gates and the shop's
# prop prices, as the game sets them (level/victory_rules.cpp,
# profile/user_data.cpp).
FIRST_WIN_COINS = {0: 5, 1: 2, 2: 2, 3: 5, 4: 5}
PLAYER_GATES = [(1, 8), (3, 38), (2, 60), (6, 79)]
GREEN = 3
PROP_PRICES = {"hammer": 2000, "swap": 2000, "refresh": 3000, "convert": 3000, "add moves": 4000}
MAX_ATTEMPTS = 3


def first_win_coins(row):
    grades = {g: int(row["stars_%d" % g]) for g in range(1, 5)}
    wins = sum(grades.values())
    if not wins:
        return FIRST_WIN_COINS[3], 0.0
    return sum(FIRST_WIN_COINS[g] * n for g, n in grades.items()) / wins, wins / int(row["runs"])


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--csv", default=ROOT / "docs" / "balance" / "balance.csv")
    parser.add_argument("--map", default=ROOT / "data" / "map" / "mapdata.json")
    parser.add_argument("--boss-coins", help="comma-separated coins of the boss levels, in map order")
    parser.add_argument("--attempts", type=float, help="attempts a level takes (default: the autoplayer's)")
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

    opened, total, play_total, win_total, boss_total = set(), 0.0, 0.0, 0.0, 0
    cheapest = min(PROP_PRICES.values())
    average = statistics.mean(PROP_PRICES.values())
    print("level  earned  of play  of wins  of bosses  cheapest props  average props")
    for row in rows:
        level = int(row["level"])
        base, win_rate = first_win_coins(row)
        run_coins = float(row["coins"])
        boss_in_runs = win_rate * paid_in_runs.get(level, 0)
        # A report made before boss levels paid their coins holds none.
        if run_coins < boss_in_runs:
            boss_in_runs = 0
        combo = max(0.0, run_coins - boss_in_runs - win_rate * base)
        attempts = args.attempts or min(MAX_ATTEMPTS, 1 / win_rate if win_rate else MAX_ATTEMPTS)
        for player, after in PLAYER_GATES:
            if player in opened:
                continue
            if level > after:
                opened.add(player)
            break
        green = 1 if GREEN in opened else 0
        win = (green + 1) * base + len(opened)
        boss = boss_coins.get(level, 0)
        play_total += combo * attempts
        win_total += win
        boss_total += boss
        total = play_total + win_total + boss_total
        if level % 10 == 0 or level == len(rows):
            print("%5d  %6d  %7d  %7d  %9d  %14.1f  %13.1f" % (level, total, play_total, win_total, boss_total,
                                                            total / cheapest, total / average))
    levels = len(rows)
    print("per level: %.0f coins; a %d-coin prop every %.1f levels, an average one (%.0f) every %.1f"
          % (total / levels, cheapest, levels * cheapest / total, average, levels * average / total))


if __name__ == "__main__":
    main()
