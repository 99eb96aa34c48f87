// king_test.cpp: king shelter, the king hash table, development and castling inside the search.
#include <gtest/gtest.h>

#include "evaluate/evaluation_fixture.h"

namespace {

using KingSafety = EvaluationTest;

struct shelter_case {
  const char *name;
  const char *fen; // white king to score; black's queen and rooks keep the middle game
  int defects;
};

const shelter_case shelter_cases[] = {
    {"g1 behind f2 g2 h2", "r2qk2r/8/8/8/8/8/5PPP/6K1 w - -", 0},
    {"g1, g-pawn on g3, no h-pawn", "r2qk2r/8/8/8/8/6P1/5P2/6K1 w - -", 2 + 3},
    {"h1, pawns f3 g4 h2", "r2qk2r/8/8/8/6P1/5P2/7P/7K w - -", 1 + 4 + 0},
    {"b1 behind a2 b3 c4", "r2qk2r/8/8/8/2P5/1P6/P7/1K6 w - -", 0 + 2 + 2},
    {"c1 with no queen-side pawns", "r2qk2r/8/8/8/8/8/8/2K5 w - -", 3 + 6 + 3},
    {"a1, only a black pawn in front", "r2qk2r/8/8/8/8/8/1p6/K7 w - -", 3 + 6 + 3},
    {"e1, d-file open", "r2qk2r/8/8/8/8/8/2P1PP2/4K3 w - -", 3 + 6},
    {"e1, d, e and f closed", "r2qk2r/8/8/8/8/8/3PPP2/4K3 w - -", 3},
    {"d1, black pawn closes the c-file", "r2qk2r/2p5/8/8/8/8/3PP3/3K4 w - -", 3},
    {"e1, no pawns at all", "r2qk2r/8/8/8/8/8/8/4K3 w - -", 3 + 18},
};

TEST_F(KingSafety, ShelterDefects) {
  for (bool hashed : {false, true}) {
    use_hash_tables(hashed);
    for (int pass = 0; pass < 2; pass++) {
      for (const shelter_case &c : shelter_cases) {
        set(1, c.fen);
        int k = first_one(position[1].w_king);
        int expected = -king_safety[c.defects] - king_value_w[k];
        EXPECT_EQ(evaluate_king_safety_w(1, k), expected) << c.name << " hashed " << hashed;
        // The black king of the colour-flipped position has the same shelter.
        set(2, mirror_fen(c.fen));
        EXPECT_EQ(evaluate_king_safety_b(2, mirror_square(k)), expected) << c.name;
      }
    }
  }
  EXPECT_EQ(king_safety[5], 32);
  EXPECT_EQ(king_safety[9], 35);
}

TEST_F(KingSafety, EndingScoresCentralisation) {
  // Up to 15 points of enemy pieces the king scores its placement alone and wants the centre;
  // with more, its shelter counts and the corner is worth the placement value reversed.
  struct row {
    const char *fen;
    int middle_game;
  } rows[] = {
      {"r2qk3/8/8/8/8/8/5PPP/6K1 w - -", 0},   // 14 points
      {"r3k2r/8/8/8/8/8/5PPP/6K1 w - -", 0},   // 10 points
      {"rn1qk3/8/8/8/8/8/5PPP/6K1 w - -", 1},  // 17 points
      {"1nbqk3/8/8/8/8/8/5PPP/6K1 w - -", 0},  // 15 points
      {"1nbqk2r/8/8/8/8/8/5PPP/6K1 w - -", 1}, // 20 points
      {"3k4/8/8/8/8/8/5PPP/6K1 w - -", 0},
  };
  const int g1 = 6, e4 = 28;
  for (const row &r : rows) {
    set(1, r.fen);
    EXPECT_EQ(evaluate_king_safety_w(1, g1), r.middle_game ? 6 : -6) << r.fen;
    // On e4 the d- and e-files are open: 3 + 6 + 6 defects in the middle game.
    EXPECT_EQ(evaluate_king_safety_w(1, e4), r.middle_game ? -king_safety[15] - 6 : 6) << r.fen;
    // The black king of the flipped position is judged by white's pieces alike.
    set(1, mirror_fen(r.fen));
    EXPECT_EQ(evaluate_king_safety_b(1, mirror_square(g1)), r.middle_game ? 6 : -6) << r.fen;
  }
}

TEST_F(KingSafety, HashTableKeepsTheFormsAndKingsApart) {
  use_hash_tables(true);
  // Same pawns and king square, once with 19 and once with 10 points of black pieces.
  set(1, "r2qk2r/8/8/8/8/8/5PPP/6K1 w - -");
  EXPECT_EQ(evaluate_king_safety_w(1, 6), 6);
  set(1, "r3k2r/8/8/8/8/8/5PPP/6K1 w - -");
  EXPECT_EQ(evaluate_king_safety_w(1, 6), -6);
  long long hits = king_hashes;
  EXPECT_EQ(evaluate_king_safety_w(1, 6), -6);
  EXPECT_EQ(king_hashes, hits + 1);
  // A black king on the same square is keyed apart: it has no pawns on ranks 7 to 5.
  set(1, "r2qk2r/8/8/8/8/8/5PPP/R2QK2R w - -");
  EXPECT_EQ(evaluate_king_safety_w(1, 6), 6);
  EXPECT_EQ(evaluate_king_safety_b(1, 6), -king_safety[3 + 6 + 3] - king_value_b[6]);
}

using Development = EvaluationTest;

struct development_case {
  const char *name;
  const char *fen;
  int white, black; // the two terms, from white's view
};

const development_case development_cases[] = {
    // d2, e2 unmoved -20, castling still to do -10; black the same.
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", -30, 30},
    // Black's queen is out with all four minor pieces at home; d7 unmoved.
    {"early queen", "rnb1kbnr/pppp1ppp/8/4p2q/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -", -20, 30},
    // A bishop on d3 blocks the d-pawn; counted once even with the queen on e3 as well.
    {"blocked centre", "rnbqkbnr/pppppppp/8/8/8/3BQ3/PPPPPPPP/RN2KBNR w KQkq -", -50, 30},
    // Castled (no rights), centre pawns moved: nothing left to pay.
    {"developed", "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -", 0, 0},
    // A black knight on e6 in front of e7 (from white's view +10), e7 and d7 unmoved.
    {"black blocked", "r1bqkb1r/pppppppp/4n3/8/8/8/8/4K3 w kq -", 0, 40},
};

TEST_F(Development, OpeningTerms) {
  for (const development_case &c : development_cases) {
    set(1, c.fen);
    EXPECT_EQ(evaluate_development(1, 0), c.white + c.black) << c.name;
    root_wtm = 1;
    EXPECT_EQ(evaluate_development(1, 1), c.white) << c.name;
    root_wtm = 0;
    EXPECT_EQ(evaluate_development(1, 1), c.black) << c.name;
  }
}

TEST_F(Development, RootSideWithCastlingRightsIsInTheOpening) {
  // The opening phase needs a nonzero root-side term: a castling right alone gives 10.
  set(1, "r3k2r/8/8/8/8/8/8/R3K2R w KQkq -");
  for (int side : {1, 0}) {
    root_wtm = side;
    EXPECT_EQ(std::abs(evaluate_development(1, 1)), 10);
  }
}

// Plays a castling or other rights-losing move into the search path by hand: position[1] is
// the root, and the move made at ply move_ply leads to position[move_ply + 1].
class CastlingInSearch : public EvaluationTest {
protected:
  // Both sides keep a queen and rooks (middle game); white's queen side is sound (a2 b2 c2),
  // its king side is not (f2, g3, no h-pawn: five defects). Black mirrors it.
  const char *root = "r2qk2r/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK2R w KQkq -";

  void path(int root_side, int move_ply, const char *after, int move) {
    root_wtm = root_side;
    set(1, root);
    for (int ply = 2; ply <= move_ply; ply++) set(ply, root);
    set(move_ply + 1, after);
    current_move[move_ply] = move;
  }
};

TEST_F(CastlingInSearch, WhiteCastlingJudgedAgainstTheOtherSide) {
  int short_castle = make_move_word(4, 6, king, 0, 0);
  int long_castle = make_move_word(4, 2, king, 0, 0);
  int rook_move = make_move_word(7, 6, rook, 0, 0);
  const char *castled_short = "r2qk2r/ppp2p2/6p1/8/8/6P1/PPP2P2/R2Q1RK1 b kq -";
  const char *castled_long = "r2qk2r/ppp2p2/6p1/8/8/6P1/PPP2P2/2KR3R b kq -";
  const char *rook_moved = "r2qk2r/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK1R1 b kq -";
  int safe_gap = 32; // king_safety[5] - king_safety[0]: g1 against c1

  struct row {
    const char *name;
    int root_side, move_ply;
    const char *after;
    int move, cost;
  } rows[] = {
      {"short, long safer", 1, 1, castled_short, short_castle, safe_gap},
      {"long, the safer side", 1, 1, castled_long, long_castle, 0},
      {"rook move", 1, 1, rook_moved, rook_move, 30},
      {"short, black searching", 0, 2, castled_short, short_castle, safe_gap},
      {"rook move, black searching", 0, 2, rook_moved, rook_move, 30},
      // Chess960 writes castling as the king onto its own rook.
      {"short as Chess960 writes it", 1, 1, castled_short, make_move_word(4, 7, king, 0, 0),
       safe_gap},
      {"long as Chess960 writes it", 1, 1, castled_long, make_move_word(4, 0, king, 0, 0), 0},
  };
  for (const row &r : rows) {
    path(r.root_side, r.move_ply, r.after, r.move);
    int ply = r.move_ply + 1;
    // The position itself: no minor pieces, no centre pawns, no rights: w is the cost alone.
    int black_rights = 10;
    EXPECT_EQ(evaluate_development(ply, 0), -r.cost + black_rights) << r.name;
    // Deeper in the search the judgement stays with the move that lost the rights.
    set(ply + 1, r.after);
    set(ply + 2, r.after);
    EXPECT_EQ(evaluate_development(ply + 2, 0), -r.cost + black_rights) << r.name;
  }
}

TEST_F(CastlingInSearch, BlackCastlingMirrorsWhite) {
  int short_castle = make_move_word(60, 62, king, 0, 0);
  int rook_move = make_move_word(63, 62, rook, 0, 0);
  const char *castled_short = "r2q1rk1/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK2R w KQ -";
  const char *rook_moved = "r2qk1r1/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK2R w KQ -";
  struct row {
    int root_side, move_ply;
    const char *after;
    int move, cost;
  } rows[] = {
      {1, 2, castled_short, short_castle, 32},
      {0, 1, castled_short, short_castle, 32},
      {1, 2, rook_moved, rook_move, 30},
      {0, 1, castled_short, make_move_word(60, 63, king, 0, 0), 32}, // as Chess960 writes it
  };
  for (const row &r : rows) {
    path(r.root_side, r.move_ply, r.after, r.move);
    int white_rights = -10;
    EXPECT_EQ(evaluate_development(r.move_ply + 1, 0), white_rights + r.cost);
  }
}

TEST_F(CastlingInSearch, RightsTakenByTheOpponentCostNothing) {
  // White keeps only the king-side right; black's move at ply 2 takes the h1 rook.
  root_wtm = 1;
  set(1, "r2qk2r/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK2R w Kkq -");
  set(2, "r2qk2r/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK2R b Kkq -");
  set(3, "r2qk3/ppp2p2/6p1/8/8/6P1/PPP2P2/R2QK2r w kq -");
  current_move[1] = make_move_word(8, 16, pawn, 0, 0);
  current_move[2] = make_move_word(63, 7, rook, rook, 0);
  EXPECT_EQ(evaluate_development(3, 1), 0);
}

} // namespace
