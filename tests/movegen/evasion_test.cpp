// evasion_test.cpp: check evasions against full move generation in every check position reached.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "make/make.h"
#include "movegen/fixtures.h"
#include "movegen/movegen.h"
#include "movegen/walk.h"
#include "support/tables.h"

namespace {

// The arguments of generate_check_evasions, worked out the way the search works them out.
struct check_description {
  int checkers;        // opponent's pieces attacking the king
  int checker_square;  // the single checker, 64 in double check
  int check_direction; // step from the single checker to the king, 0 in double check
  int king_sq;         // square of the king in check
  BITBOARD interpose;  // squares strictly between a single sliding checker and the king
};

// Describes the check on side wtm's king in position[ply].
check_description describe_check(int ply, int wtm) {
  const position_entry &p = position[ply];
  check_description c{};
  c.king_sq = first_one(wtm ? p.w_king : p.b_king);
  BITBOARD attackers = p.from_attacks[c.king_sq] & (wtm ? p.b_occupied : p.w_occupied);
  c.checkers = popcnt(attackers);
  c.checker_square = c.checkers == 1 ? first_one(attackers) : 64;
  c.check_direction = c.checkers == 1 ? directions[c.checker_square][c.king_sq] : 0;
  c.interpose = 0;
  BITBOARD sliders = p.rooks_queens | p.bishops_queens;
  if (c.checkers == 1 && (sliders & set_mask[c.checker_square]) && c.check_direction != 0) {
    int d = c.check_direction;
    c.interpose = direction_mask(d)[c.checker_square] & direction_mask(-d)[c.king_sq];
  }
  return c;
}

// Returns the low 21 bits of the moves, sorted, to compare lists as sets of moves.
std::vector<int> sorted_words(const int *list, int count) {
  std::vector<int> words;
  for (int i = 0; i < count; i++) words.push_back(list[i] & 0x1fffff);
  std::sort(words.begin(), words.end());
  return words;
}

// Keeps the moves of the list that do not leave side wtm's king in check.
int keep_legal(int ply, int wtm, int *list, int count) {
  int kept = 0;
  for (int i = 0; i < count; i++) {
    make_move(ply, list[i], wtm);
    if (!check(ply + 1, wtm)) list[kept++] = list[i];
  }
  return kept;
}

// Returns the move in coordinates, as "e7e8q".
std::string move_text(int move) {
  char text[6];
  coordinate_move(move, text);
  return text;
}

// What a comparison of the two legal lists in one check position found.
struct evasion_outcome {
  std::vector<int> missing;     // legal moves the evasion generator left out
  std::vector<int> superfluous; // legal evasions that full generation does not have
  int evasions = 0;             // legal evasions found
  bool only_king_moves = true;  // every evasion written is a king move
  bool duplicates = false;      // some evasion written twice
};

// Compares, for side wtm in check in position[ply], the legal moves among the evasions with the
// legal moves of full generation, rook and bishop promotions left out of the latter.
evasion_outcome compare_evasions(int ply, int wtm) {
  evasion_outcome outcome;
  check_description c = describe_check(ply, wtm);
  int evasions[max_moves_per_position];
  int written =
      static_cast<int>(generate_check_evasions(ply, wtm, c.interpose, c.checkers, c.checker_square,
                                               c.check_direction, c.king_sq, evasions) -
                       evasions);
  for (int i = 0; i < written; i++)
    if (moved_piece(evasions[i]) != king) outcome.only_king_moves = false;
  std::vector<int> all_written = sorted_words(evasions, written);
  outcome.duplicates =
      std::adjacent_find(all_written.begin(), all_written.end()) != all_written.end();
  int kept = keep_legal(ply, wtm, evasions, written);
  outcome.evasions = kept;
  int moves[max_moves_per_position];
  int count = legal_moves(ply, wtm, moves), wanted = 0;
  for (int i = 0; i < count; i++)
    if (promote_piece(moves[i]) != rook && promote_piece(moves[i]) != bishop)
      moves[wanted++] = moves[i];
  std::vector<int> got = sorted_words(evasions, kept), want = sorted_words(moves, wanted);
  std::set_difference(want.begin(), want.end(), got.begin(), got.end(),
                      std::back_inserter(outcome.missing));
  std::set_difference(got.begin(), got.end(), want.begin(), want.end(),
                      std::back_inserter(outcome.superfluous));
  return outcome;
}

class Evasions : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// Reports a disagreement of the two lists with the position and the moves concerned.
void expect_same_moves(int ply, int wtm, const evasion_outcome &outcome, const char *where) {
  if (outcome.missing.empty() && outcome.superfluous.empty() && !outcome.duplicates) return;
  std::string text;
  for (int m : outcome.missing) text += " missing " + move_text(m);
  for (int m : outcome.superfluous) text += " extra " + move_text(m);
  if (outcome.duplicates) text += " duplicates";
  ADD_FAILURE() << where << (wtm ? " white" : " black") << " to move, ply " << ply << ":" << text;
}

struct evasion_case {
  const char *fen;
  int legal_evasions; // legal moves, rook and bishop promotions not counted
};

const evasion_case cases[] = {
    // Double check by rook and knight: king moves only.
    {"4r2k/8/8/8/8/3n4/8/4K3 w - -", 3},
    // A rook checks down the open file: the king may not step back along it.
    {"4r2k/8/8/8/4K3/8/8/8 w - -", 6},
    // Knight check: rook and pawn take it, or the king steps aside.
    {"7k/8/8/8/8/3n4/2P5/3RK3 w - -", 5},
    // En passant takes the pawn that has just checked.
    {"4k3/8/8/3pP3/2K5/8/8/8 w - d6", 9},
    // A pawn interposes or takes on the last rank: queen and knight only.
    {"r3K2k/1P6/8/8/8/8/8/8 w - -", 7},
    // A pinned rook that could take the checker does not escape.
    {"k3r3/8/8/8/1b2R3/8/8/4K3 w - -", 4},
    // A two-square pawn advance blocks the check.
    {"7k/8/8/8/K6r/8/4P3/8 w - -", 5},
    // A pawn checks; the king may step away along the pawn's diagonal.
    {"8/8/8/3p4/4K3/8/8/7k w - -", 8},
};

TEST_F(Evasions, HandMadeChecks) {
  for (const evasion_case &c : cases) {
    for (int flipped = 0; flipped < 2; flipped++) {
      std::string fen = flipped ? flip_fen(c.fen) : c.fen;
      SCOPED_TRACE(fen);
      int wtm = set_position_from_fen(2, fen);
      ASSERT_EQ(check(2, wtm), 1);
      evasion_outcome outcome = compare_evasions(2, wtm);
      expect_same_moves(2, wtm, outcome, "hand-made");
      EXPECT_EQ(outcome.evasions, c.legal_evasions);
    }
  }
}

TEST_F(Evasions, SameLegalMovesAsFullGenerationInEveryCheck) {
  int checks = 0, double_checks = 0, failures = 0;
  visit_reference_positions([&](int ply, int wtm) {
    if (!check(ply, wtm) || failures > 20) return;
    checks++;
    check_description c = describe_check(ply, wtm);
    evasion_outcome outcome = compare_evasions(ply, wtm);
    if (!outcome.missing.empty() || !outcome.superfluous.empty() || outcome.duplicates) {
      failures++;
      expect_same_moves(ply, wtm, outcome, "tree or game");
    }
    if (c.checkers > 1) {
      double_checks++;
      EXPECT_TRUE(outcome.only_king_moves);
    }
  });
  printf("%d positions in check, %d of them in double check\n", checks, double_checks);
  EXPECT_GT(checks, 5000);
  EXPECT_GT(double_checks, 10);
}

} // namespace
