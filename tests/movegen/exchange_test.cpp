// exchange_test.cpp: static exchange values on hand-made capture squares, in both colours.
#include <gtest/gtest.h>

#include "movegen/fixtures.h"
#include "movegen/movegen.h"
#include "support/tables.h"

namespace {

const char *const sixteen_attackers = "k7/8/2N1N3/1NprpN2/2RnQ3/1NPRPN2/2N1N3/7K w - -";

struct exchange_case {
  const char *fen;    // position, side to move to capture first
  const char *target; // square of the first capture
  int expected;       // value for the side to move
};

const exchange_case cases[] = {
    // Pawn takes a knight defended by a pawn: 320 - 100.
    {"7k/8/4p3/3n4/4P3/8/8/4K3 w - -", "d5", 220},
    // Queen takes a pawn defended by a pawn.
    {"7k/8/4p3/3p4/8/8/8/3QK3 w - -", "d5", -800},
    // Knight and rook against a pawn defended by a bishop: the bishop does not recapture twice.
    {"7k/1b6/8/3p4/5N2/8/8/3RK3 w - -", "d5", 100},
    // No attacker of the side to move: nothing, whatever stands there.
    {"7k/8/4p3/3q4/8/8/8/4K3 w - -", "d5", 0},
    // No defender: the whole piece, and nothing on an empty en-passant square.
    {"7k/8/8/3b4/8/1B6/8/4K3 w - -", "d5", 320},
    {"4k3/8/8/3pP3/8/8/8/4K3 w - d6", "d6", 0},
    // The king as the only attacker of a defended knight: judged to lose the king.
    {"7k/8/3p4/4n3/4K3/8/8/8 w - -", "e5", 320 - 10000},
    // Doubled rooks: only the front rook attacks (no x-rays), so the pawn defence wins.
    {"7k/8/4p3/3p4/8/8/3R4/3RK3 w - -", "d5", -400},
    // Rook takes a rook defended by a rook: an even trade.
    {"3r3k/8/8/3r4/8/8/8/3RK3 w - -", "d5", 0},
    // Pawn and knight against pawn, knight and queen: pawns are traded and both stop.
    {"3q3k/8/5n2/3p4/4P3/2N5/8/6K1 w - -", "d5", 0},
    // Bishop takes a knight defended only by the queen, a rook behind: the queen stays home.
    {"3q3k/8/8/3n4/8/1B6/8/3R2K1 w - -", "d5", 320},
    // Bishop takes a queen defended by a pawn.
    {"7k/8/4p3/3q4/8/1B6/8/6K1 w - -", "d5", 580},
    // A pawn defended by the king against one knight, then against knight and bishop.
    {"6k1/5p2/8/4N3/8/8/8/6K1 w - -", "f7", -220},
    {"6k1/5p2/8/4N3/2B5/8/8/6K1 w - -", "f7", 100},
    // An empty square: moving a knight where a pawn takes it.
    {"7k/8/4p3/8/8/2N5/8/6K1 w - -", "d5", -320},
    // Four attackers on each side, pawn, knight, bishop, rook: the pawns are traded.
    {"4r2k/6b1/2np4/4p3/3P4/5N2/7B/4R1K1 w - -", "e5", 0},
    // Sixteen direct attackers on one square, thirteen of them white.
    {sixteen_attackers, "d4", 320},
};

class Exchange : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

TEST_F(Exchange, ValuesOfTheTable) {
  for (const exchange_case &c : cases) {
    SCOPED_TRACE(c.fen);
    int wtm = set_position_from_fen(2, c.fen);
    ASSERT_GE(wtm, 0);
    EXPECT_EQ(exchange(2, square(c.target), wtm), c.expected);
  }
}

TEST_F(Exchange, ColourFlippedPositionsGiveTheSameValues) {
  for (const exchange_case &c : cases) {
    std::string flipped = flip_fen(c.fen);
    SCOPED_TRACE(flipped);
    int wtm = set_position_from_fen(3, flipped);
    ASSERT_GE(wtm, 0);
    EXPECT_EQ(exchange(3, square(c.target) ^ 56, wtm), c.expected);
  }
}

// The crowded row of the table must really fill the attacker lists to their bound.
TEST_F(Exchange, CrowdedSquareHasSixteenAttackers) {
  set_position_from_fen(4, sixteen_attackers);
  EXPECT_EQ(popcnt(position[4].from_attacks[square("d4")]), 16);
}

} // namespace
