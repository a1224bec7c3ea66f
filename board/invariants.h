#pragma once
// What must hold of the board whenever it comes to rest: its cell map and
// its pieces agree, no square holds two pieces, no crushed piece stays in
// the map, zacs out stand apart where zacs may stand, and a swap only lands
// on a board at rest. Debug and sanitizer
// builds check these after every settle and at every landing swap, and stop
// the program at the first fault; other builds check nothing.
#include <string>
#include <vector>

class GameLayer;

// Every fault of the resting board, in words; empty when there is none.
std::vector<std::string> findBoardFaults(const GameLayer& board);

// A swap landing now: the previous accepted swap must have reached a board
// at rest (its settle check gave the touch back or ended the level).
std::vector<std::string> findSwapFaults(const GameLayer& board);

// Whether this build checks (debug and sanitizer builds).
bool boardInvariantsChecked();

// In builds that check: the faults are logged and the program stops.
void checkBoardInvariants(const GameLayer& board);
void checkSwapAfterRest(const GameLayer& board);
