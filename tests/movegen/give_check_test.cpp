// give_check_test.cpp: checking moves, on hand-made positions and against making every move.
#include <gtest/gtest.h>

#include <map>

#include "make/make.h"
#include "movegen/fixtures.h"
#include "movegen/movegen.h"
#include "movegen/walk.h"
#include "support/tables.h"

namespace {

// Why give_check may disagree with making the move and testing check.
enum disagreement {
  agrees,                 // no disagreement
  castling_rank,          // the castled rook checks along the rank, which is not examined
  mover_stays_on_line,    // the mover leaves the from-square but still blocks the line
  pawn_or_king_behind,    // the piece behind the from-square is a king or a pawn, not a slider
  promotion_through_from, // the promoted piece checks across its own from-square
  en_passant_uncovered,   // the pawn taken en passant uncovers the check
  unexplained,            // none of the above: a fault
};

const char *const disagreement_names[] = {"agrees",
                                          "castling rank",
                                          "mover stays on line",
                                          "pawn or king behind",
                                          "promotion through from",
                                          "en passant uncovered",
                                          "unexplained"};

struct check_case {
  const char *fen;
  int move;
  int gives_check;  // what making the move shows
  disagreement why; // give_check answers the opposite when this is not agrees
};

const check_case cases[] = {
    // Direct checks and their absence.
    {"4k3/8/8/8/4N3/8/8/4K3 w - -", move_word("e4", "d6", knight), 1, agrees},
    {"4k3/8/8/8/4N3/8/8/4K3 w - -", move_word("e4", "c5", knight), 0, agrees},
    {"4k3/8/8/3p4/8/4K3/8/8 b - -", move_word("d5", "d4", pawn), 1, agrees},
    {"8/8/8/8/3kP3/8/8/4K3 w - -", move_word("e4", "e5", pawn), 0, agrees},
    {"8/5k2/4n3/3P4/8/8/8/4K3 w - -", move_word("d5", "e6", pawn, knight), 1, agrees},
    {"8/4k3/8/3pP3/8/8/8/4K3 w - d6", move_word("e5", "d6", pawn, pawn), 1, agrees},
    {"8/4P3/3k4/8/8/8/8/K7 w - -", move_word("e7", "e8", pawn, 0, knight), 1, agrees},
    {"8/4P3/3k4/8/8/8/8/K7 w - -", move_word("e7", "e8", pawn, 0, queen), 0, agrees},
    {"8/8/8/8/Q1R2p1k/8/8/4K3 w - -", move_word("c4", "d4", rook), 0, agrees},
    // Castling: the rook's file is examined, its rank is not.
    {"5k2/8/8/8/8/8/8/4K2R w K -", move_word("e1", "g1", king), 1, agrees},
    {"5k2/8/8/8/5p2/8/8/4K2R w K -", move_word("e1", "g1", king), 0, agrees},
    {"3k4/8/8/8/8/8/8/R3K3 w Q -", move_word("e1", "c1", king), 1, agrees},
    {"r3k3/8/8/8/8/8/8/3K4 b q -", move_word("e8", "c8", king), 1, agrees},
    {"8/8/8/8/8/8/8/k3K2R w K -", move_word("e1", "g1", king), 1, castling_rank},
    // Discovered checks.
    {"4k3/8/2N5/8/B7/8/8/4K3 w - -", move_word("c6", "a5", knight), 1, agrees},
    {"4k3/8/8/8/4B3/8/8/4RK2 w - -", move_word("e4", "f3", bishop), 1, agrees},
    {"4k3/8/8/8/4K3/8/8/4R3 w - -", move_word("e4", "d4", king), 1, agrees},
    {"4k3/8/8/8/4N3/8/8/4BK2 w - -", move_word("e4", "c3", knight), 0, agrees},
    {"4k3/4p3/8/8/4N3/8/8/4R1K1 w - -", move_word("e4", "c3", knight), 0, agrees},
    {"4k3/8/8/8/4K3/8/8/4R3 w - -", move_word("e4", "e5", king), 0, mover_stays_on_line},
    {"4k3/8/8/8/4P3/8/8/4RK2 w - -", move_word("e4", "e5", pawn), 0, mover_stays_on_line},
    {"7k/6N1/5K2/8/8/8/8/8 w - -", move_word("g7", "e6", knight), 0, pawn_or_king_behind},
    {"7k/6N1/5P2/8/8/8/8/4K3 w - -", move_word("g7", "e6", knight), 0, pawn_or_king_behind},
    // The occupancy before the move still holds the promoting pawn.
    {"8/4P3/8/4k3/8/8/8/K7 w - -", move_word("e7", "e8", pawn, 0, queen), 1,
     promotion_through_from},
    {"3r4/4P3/8/8/7k/8/8/K7 w - -", move_word("e7", "d8", pawn, rook, queen), 1,
     promotion_through_from},
    // Only the from-square's line is examined, not the square of a pawn taken en passant.
    {"8/8/8/R2pP2k/8/8/8/4K3 w - d6", move_word("e5", "d6", pawn, pawn), 1, en_passant_uncovered},
    {"6k1/8/8/3pP3/2B5/8/8/4K3 w - d6", move_word("e5", "d6", pawn, pawn), 1, en_passant_uncovered},
};

class GiveCheck : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// Runs every row of the table, as given and colour-flipped, through give_check.
TEST_F(GiveCheck, AnswersOfTheTable) {
  for (const check_case &c : cases) {
    for (int flipped = 0; flipped < 2; flipped++) {
      std::string fen = flipped ? flip_fen(c.fen) : c.fen;
      int move = flipped ? flip_move(c.move) : c.move;
      SCOPED_TRACE(fen + " move " + std::to_string(from_square(move)) + "-" +
                   std::to_string(to_square(move)));
      int wtm = set_position_from_fen(2, fen);
      ASSERT_GE(wtm, 0);
      int expected = c.why == agrees ? c.gives_check : !c.gives_check;
      EXPECT_EQ(give_check(2, wtm, &move), expected);
    }
  }
}

TEST_F(GiveCheck, NoKingToCheck) {
  int wtm = set_position_from_fen(2, "8/8/8/8/4N3/8/8/4K3 w - -");
  int move = move_word("e4", "d6", knight);
  EXPECT_EQ(give_check(2, wtm, &move), 0);
}

// Tells whether square s lies strictly between squares a and b on a line.
bool between(int s, int a, int b) {
  int d = directions[a][b];
  return d != 0 && directions[a][s] == d && directions[s][b] == d;
}

// Explains why give_check (answer) differs from position[ply+1], where move of side wtm has
// been made from position[ply] and the opponent's king is in check exactly when attacked.
disagreement classify(int ply, int wtm, int move, int answer) {
  const position_entry &before = position[ply], &after = position[ply + 1];
  int k = first_one(wtm ? before.b_king : before.w_king);
  int from = from_square(move), to = to_square(move);
  bool castling = moved_piece(move) == king && (to - from == 2 || from - to == 2);
  bool en_passant =
      moved_piece(move) == pawn && captured_piece(move) == pawn && before.board[to] == 0;
  if (!answer) {
    // A check missed: every checker must be one the test does not look for.
    BITBOARD checkers = after.from_attacks[k] & (wtm ? after.w_occupied : after.b_occupied);
    disagreement why = agrees;
    for (; checkers; checkers &= clear_mask[first_one(checkers)]) {
      int s = first_one(checkers);
      int rook_to = to == 2 || to == 58 ? to + 1 : to - 1;
      if (castling && s == rook_to && (s >> 3) == (k >> 3))
        why = castling_rank;
      else if (promote_piece(move) && s == to && between(from, to, k))
        why = promotion_through_from;
      else if (en_passant && between(wtm ? to - 8 : to + 8, s, k))
        why = en_passant_uncovered;
      else
        return unexplained;
    }
    return why == agrees ? unexplained : why;
  }
  // A check reported that is not there: only the discovered-check test can do that.
  int d = directions[k][from];
  if (d == 0) return unexplained;
  int behind = nearest(d, from, before.w_occupied | before.b_occupied);
  if (behind == 64) return unexplained;
  if (between(to, k, behind)) return mover_stays_on_line;
  int piece_behind = before.board[behind] * (wtm ? 1 : -1);
  if (piece_behind == king || piece_behind == pawn) return pawn_or_king_behind;
  return unexplained;
}

// Every row of the table is a fact of the position: making the move shows it, and the reason
// given for a disagreement is the one the classification finds.
TEST_F(GiveCheck, TableAgreesWithMakingTheMove) {
  for (const check_case &c : cases) {
    for (int flipped = 0; flipped < 2; flipped++) {
      std::string fen = flipped ? flip_fen(c.fen) : c.fen;
      int move = flipped ? flip_move(c.move) : c.move;
      SCOPED_TRACE(fen);
      int wtm = set_position_from_fen(2, fen);
      make_move(2, move, wtm);
      EXPECT_EQ(check(3, !wtm), c.gives_check);
      if (c.why != agrees) {
        EXPECT_EQ(classify(2, wtm, move, !c.gives_check), c.why);
      }
    }
  }
}

// Every legal move of every third position reached: give_check equals making the move and
// testing the opponent's king, except in the classes the test leaves out by its construction.
// (An illegal move may "check" with the king itself; the search never keeps such a move.)
TEST_F(GiveCheck, AgreesWithMakingEveryMove) {
  std::map<disagreement, int> found;
  int checking_moves = 0, moves_tested = 0, visited = 0;
  visit_reference_positions([&](int ply, int wtm) {
    if (visited++ % 3 != 0) return;
    int moves[max_moves_per_position];
    int count = pseudo_legal_moves(ply, wtm, moves);
    for (int i = 0; i < count; i++) {
      int move = moves[i];
      int answer = give_check(ply, wtm, &move);
      ASSERT_EQ(move, moves[i]);
      make_move(ply, move, wtm);
      if (check(ply + 1, wtm)) continue;
      int actual = check(ply + 1, !wtm);
      moves_tested++;
      checking_moves += actual;
      if (answer == actual) continue;
      disagreement why = classify(ply, wtm, move, answer);
      if (found[why]++ < 5 && why == unexplained)
        ADD_FAILURE() << "give_check " << answer << " for move=" << std::hex << move << std::dec
                      << " (ply " << ply << ", " << (wtm ? "white" : "black") << " to move)";
    }
  });
  EXPECT_EQ(found[unexplained], 0);
  EXPECT_GT(checking_moves, 100000);
  std::string summary;
  for (auto [why, count] : found)
    summary += std::string(disagreement_names[why]) + ": " + std::to_string(count) + "; ";
  RecordProperty("disagreements", summary);
  printf("%d moves, %d checks; disagreements by class: %s\n", moves_tested, checking_moves,
         summary.c_str());
}

} // namespace
