"""The game's texts: "strings.json" (messages, loading tips, the help and
about pages)."""

TIPS = [
    "Line up four pieces in a row to make a striped piece that clears a whole row or column.",
    "Five in a line makes a rainbow pearl: swap it with any piece to clear every piece of that colour.",
    "Make an L or a T shape to get a glowing piece that blasts the squares around it.",
    "Swap two special pieces with each other for a much bigger blast.",
    "Look at the bottom of the board first: moves made low down cause more cascades.",
    "Ice blocks melt when you clear pieces next to them. Frost on a square goes when you clear a piece on it.",
    "Keys only count when they reach the bottom of the board. Clear the pieces under them.",
    "Zombie fish bite their neighbours after every move. Clear them before they spread!",
    "A hungry shark eats a piece each turn. After three meals the whole board goes grey for a while.",
    "Moves you have left at the end turn into specials and bonus points. Finish early for more stars!",
    "Stuck? Wait a moment and the game shows you a possible move.",
    "The hammer clears any one piece, and the swap prop trades two pieces without using a move.",
    "Lives come back one every five minutes, even while the game is closed.",
    "Pop the bubbles floating over the sea map: some of them carry coins, lives or props.",
]

# One paragraph for each section of the help page, in its order.
HELP = [
    "HOW TO PLAY",
    "Drag a piece onto its neighbour to swap them. A line of three or more of the same creature "
    "is cleared, the pieces above fall and new ones drop in.",
    "Four in a line makes a striped piece that clears its whole row or column. An L or T shape "
    "makes a glowing piece that blasts the squares around it. Five in a line makes a rainbow "
    "pearl: swap it with a piece to clear every piece of that colour. Swap two specials together "
    "for a giant blast!",
    "Every level has goals at the top of the screen: collect pieces, melt ice, bring keys down, "
    "rescue the little zacs or defeat the boss before the moves or the time run out.",
    "Reach the score on the bar to earn stars. Three stars is a perfect level, and a full bar gives "
    "a fourth, shining grade. Stars open the gates on the sea map.",
    "Props help in hard spots: the hammer clears one piece, the magic wand shuffles the board, the "
    "swap trades two pieces, the magnet turns pieces into one colour and extra moves give you more moves.",
    "A level costs 5 lives. Lives refill by one every five minutes, up to 30, even while the game is closed.",
    "Coins buy lives and props in the shop. Earn them with combos and by popping the bubbles on the sea map.",
]

ABOUT = [
    "TIDEPOOL",
    "A match-3 adventure under the sea.",
    "Swap, match and cascade your way through the jellyfish levels of the tide pool, "
    "help the six sea friends and outwit the grumpy anglerfish king.",
    "Pictures, music and sounds are made with our own tools.",
    "Thank you for playing!",
]


def strings():
    s = {
        "nots_gold": "Not enough coins! Pop map bubbles and clear levels with combos to earn more.",
        "nots_assessment": "Not enough stars yet! Replay earlier levels to earn more stars and open this gate.",
        "nots_num": str(len(TIPS)),
        # The daily challenge's door on the map; "{time}" and "{coins}" are
        # filled in by the game.
        "daily_open": "TODAY'S CHALLENGE",
        "daily_next": "NEXT IN {time}",
        "daily_played": "You have played today's challenge. The next one opens in {time}.",
        "daily_reward": "Daily challenge done! You earned {coins} coins.",
        # The defeat popup; "{points}" is filled in by the game.
        "lose_score_short": "{points} more points for the first star",
    }
    for i, tip in enumerate(TIPS, 1):
        s["nots_%d" % i] = tip
    s["help_title"] = HELP[0]
    s["help_text"] = "\n\n".join(HELP[1:])
    s["about_title"] = ABOUT[0]
    s["about_text"] = "\n\n".join(ABOUT[1:])
    return s


def register(reg):
    reg.json("strings.json", strings())
