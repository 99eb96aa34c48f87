// pawns_test.cpp: pawn structure, its file sets, rams, the pawn hash table and pawn races.
#include <gtest/gtest.h>

#include "evaluate/evaluation_fixture.h"

namespace {

using PawnStructure = EvaluationTest;

constexpr int file_c = 1 << 2, file_d = 1 << 3, file_e = 1 << 4, file_f = 1 << 5;

// Expected scores are summed by hand from the scoring rules, term by term in the comments.
struct structure_case {
  const char *name;
  const char *fen;
  int score, white_weak, black_weak, white_passed, black_passed;
  bool mirrors; // the colour-flipped position scores the negated result with swapped sets
};

const structure_case structure_cases[] = {
    // c3: placement 2, isolated on a free file -10, passed alone 4*2; two isolated pawns -15.
    {"doubled isolated", "4k3/8/8/8/8/2P5/2P5/4K3 w - -", -15, file_c, 0, file_c, 0, true},
    // d4 +6, passed with a neighbour +30; e2 +2, backward, e3 hit by f4, nothing ahead -10;
    // f4 -4, isolated on a free file +10, one isolated pawn +5.
    {"backward, free file", "4k3/8/8/8/3P1p2/8/4P3/4K3 w - -", 39, file_e, file_f, file_d, 0, true},
    // d4 +6; e2 +2, backward with e6 ahead -6; e6 -4, backward (e5 hit by d4) with e2 ahead +6;
    // f4 -4 (e6 beside it); no passed or isolated pawns.
    {"backward, blocked file", "4k3/8/4p3/8/3P1p2/8/4P3/4K3 w - -", 0, file_e, file_e, 0, 0, true},
    // As above but d7 stands beside e6, so only white's e2 is backward: d4 +6, d7 -2 (its
    // stop squares d6 and d5 are quiet and covered), e2 +2 -6, e6 -4, f4 -4.
    {"one blocked backward pawn", "4k3/3p4/4p3/8/3P1p2/8/4P3/4K3 w - -", -8, file_e, 0, 0, 0, true},
    // As above but e3 is quiet and e4 is hit by f5: the unmoved pawn is judged on e4, -10.
    // d4 +6 +30; e2 +2 -10; f5 -3 +10 +5.
    {"backward after a double step", "4k3/8/8/5p2/3P4/8/4P3/4K3 w - -", 40, file_e, file_f, file_d,
     0, true},
    // Black's doubled e-pawns are tested for backwardness at the rear one, e7, whose stop
    // square e6 is hit by d5 (+10; white's leading pawn would be tested instead). d5: +8,
    // isolated on a free file -10, one isolated pawn -5. e5 -6, passed with f3 beside it -30;
    // f3 -5, passed with a neighbour -50.
    {"black backward at its rear pawn", "4k3/4p3/8/3Pp3/8/5p2/8/4K3 w - -", -88, file_d, file_e, 0,
     file_e | file_f, false},
    // The start position: placement sums to zero for each side, nothing weak or passed.
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0, 0, 0, 0, 0, true},
    // No pawns: nothing at all.
    {"no pawns", "4k3/8/8/8/8/8/8/R3K3 w - -", 0, 0, 0, 0, 0, true},
};

TEST_F(PawnStructure, ScoresAndFileSets) {
  for (const structure_case &c : structure_cases) {
    set(1, c.fen);
    pawn_result r = pawns(1);
    EXPECT_EQ(r.score, c.score) << c.name;
    EXPECT_EQ(r.white_weak, c.white_weak) << c.name;
    EXPECT_EQ(r.black_weak, c.black_weak) << c.name;
    EXPECT_EQ(r.white_passed, c.white_passed) << c.name;
    EXPECT_EQ(r.black_passed, c.black_passed) << c.name;
    if (!c.mirrors) continue;
    set(1, mirror_fen(c.fen));
    pawn_result m = pawns(1);
    EXPECT_EQ(m.score, -c.score) << c.name << " flipped";
    EXPECT_EQ(m.white_weak, c.black_weak) << c.name << " flipped";
    EXPECT_EQ(m.black_weak, c.white_weak) << c.name << " flipped";
    EXPECT_EQ(m.white_passed, c.black_passed) << c.name << " flipped";
    EXPECT_EQ(m.black_passed, c.white_passed) << c.name << " flipped";
  }
}

TEST_F(PawnStructure, IsolatedCountsEveryPawnOfTheFile) {
  // Tripled isolated pawns count three: pawn_isolated[3] = 50 against 15 for two.
  set(1, "4k3/8/8/8/2P5/2P5/2P5/4K3 w - -");
  int three = pawns(1).score;
  set(1, "4k3/8/8/8/2P5/2P5/8/4K3 w - -");
  int two = pawns(1).score;
  // The leading pawn is c4 in both; only the isolated count differs.
  EXPECT_EQ(two - three, pawn_isolated[3] - pawn_isolated[2]);
}

TEST_F(PawnStructure, RamsCountAgainstTheSearchingSide) {
  // Two rammed pairs (d3/d4, e3/e4).
  set(1, "4k3/8/8/8/3pp3/3PP3/8/4K3 w - -");
  for (bool hashed : {false, true}) {
    use_hash_tables(hashed);
    root_wtm = 1;
    int white_searching = pawns(1).score;
    root_wtm = 0;
    int black_searching = pawns(1).score; // a hit when hashed, stored with white searching
    EXPECT_EQ(black_searching - white_searching, 2 * pawn_ram[2]) << hashed;
  }
}

TEST_F(PawnStructure, HashTableGivesTheSameResult) {
  use_hash_tables(true);
  for (const structure_case &c : structure_cases) {
    set(1, c.fen);
    long long hits = pawn_hashes;
    pawn_result stored = pawns(1);
    pawn_result found = pawns(1);
    EXPECT_EQ(found.score, c.score) << c.name;
    EXPECT_EQ(found.white_weak, stored.white_weak) << c.name;
    EXPECT_EQ(found.black_weak, stored.black_weak) << c.name;
    EXPECT_EQ(found.white_passed, stored.white_passed) << c.name;
    EXPECT_EQ(found.black_passed, stored.black_passed) << c.name;
    // Positions without pawns never touch the table.
    EXPECT_EQ(pawn_hashes - hits, position[1].pawn_hash_key ? 1 : 0) << c.name;
  }
}

TEST_F(PawnStructure, PawnsOnTheEdgeRanksAreSafe) {
  // Set up by hand: pawns on the first and last ranks must not index beyond the board.
  set(1, "P3k2p/8/8/8/8/8/8/p3K2P w - -");
  pawn_result r = pawns(1);
  EXPECT_EQ(r.white_passed, 1); // a8 has nothing ahead; h1 has h8 ahead
  EXPECT_EQ(r.black_passed, 1); // a1 likewise; h8 has h1 ahead
  int unhashed = white_view(1, 1);
  use_hash_tables(true);
  EXPECT_EQ(white_view(1, 1), unhashed);
  EXPECT_EQ(white_view(1, 1), unhashed);
}

struct race_case {
  const char *name;
  const char *fen;
  int expected;
};

// Pawn races with no pieces on the board: the value of the unstoppable pawns.
const race_case race_cases[] = {
    {"king outside the square", "8/8/8/4P3/8/8/8/K6k b - -", 640},
    {"king inside the square", "k7/8/8/4P3/8/8/8/K7 b - -", 0},
    {"king one move short with the pawn to move", "k7/8/8/4P3/8/8/8/K7 w - -", 640},
    {"double step outruns the king", "8/8/8/8/8/8/k3P3/7K w - -", 610},
    {"double step caught by the king to move", "8/8/8/8/8/8/k3P3/7K b - -", 0},
    {"black pawn unstoppable", "K7/8/8/8/3p4/8/8/7k w - -", -640},
    {"white two moves ahead of black", "K7/8/1P6/6p1/8/8/8/7k w - -", 650},
    {"races too close to call", "K7/8/8/1P6/6p1/8/8/7k w - -", 0},
    {"white only one move ahead", "K7/8/1P6/8/6p1/8/8/7k w - -", 0},
    {"black two moves ahead of white", "K7/8/8/1P6/8/8/6p1/7k w - -", -660},
    {"no passed pawn", "4k3/4p3/8/8/8/8/4P3/4K3 w - -", 0},
};

TEST_F(PawnStructure, PassedPawnRaces) {
  for (const race_case &c : race_cases) {
    int side = set(1, c.fen);
    pawn_result r = pawns(1);
    EXPECT_EQ(evaluate_passed_pawns(1, side, r.black_passed, r.white_passed), c.expected) << c.name;
    // The colour-flipped race, with the other side to move, is worth as much to the other side.
    side = set(1, mirror_fen(c.fen));
    r = pawns(1);
    EXPECT_EQ(evaluate_passed_pawns(1, side, r.black_passed, r.white_passed), -c.expected)
        << c.name << " flipped";
  }
}

TEST_F(PawnStructure, RacesNeedTheEnemyWithoutPieces) {
  // The same race as "king outside the square", but black has a knight: no race term.
  set(1, "8/8/8/4P3/8/8/8/K5nk b - -");
  pawn_result r = pawns(1);
  EXPECT_EQ(evaluate_passed_pawns(1, 0, r.black_passed, r.white_passed), 0);
  // And the driver adds the race term only without enemy pieces.
  set(1, "8/8/8/4P3/8/8/8/K6k b - -");
  // Material 100, pawn structure 9 (e5: +8 -10 +16 -5), race 640; kings and pieces cancel.
  EXPECT_EQ(white_view(1, 0), 100 + 9 + 640);
}

} // namespace
