// evaluate_test.cpp: the evaluation driver: draws, piece terms, colour symmetry, the hash tables
// and the "score" breakdown.
#include <gtest/gtest.h>

#include <string>

#include "evaluate/evaluation_fixture.h"

namespace {

using Draws = EvaluationTest;

struct draw_case {
  const char *name;
  const char *fen;
  int score;  // handed to evaluate_draws, white's view
  bool drawn; // replaced by the draw score
};

const draw_case draw_cases[] = {
    {"bare kings", "4k3/8/8/8/8/8/8/4K3 w - -", 50, true},
    {"bare kings, black ahead", "4k3/8/8/8/8/8/8/4K3 w - -", -50, true},
    {"KR v K", "4k3/8/8/8/8/8/8/R3K3 w - -", 500, false},
    {"K v KR", "r3k3/8/8/8/8/8/8/4K3 w - -", -500, false},
    {"KNN v K", "4k3/8/8/8/8/8/8/1N2K1N1 w - -", 600, true},
    {"K v KNN", "1n2k1n1/8/8/8/8/8/8/4K3 w - -", -600, true},
    {"KBN v K", "4k3/8/8/8/8/8/8/1N2KB2 w - -", 600, false},
    {"KBB v K", "4k3/8/8/8/8/8/8/2B1KB2 w - -", 600, false},
    {"KB v K", "4k3/8/8/8/8/8/8/4KB2 w - -", 300, true},
    {"KN v KB", "4kb2/8/8/8/8/8/8/1N2K3 w - -", 10, true},
    {"KQ v KN", "4k1n1/8/8/8/8/8/8/3QK3 w - -", 600, false},
    {"KN v KP, knight side ahead", "4k3/4p3/8/8/8/8/8/1N2K3 w - -", 120, true},
    {"KN v KP, pawn side ahead", "4k3/4p3/8/8/8/8/8/1N2K3 w - -", -20, false},
    {"KP v KN, knight side ahead", "1n2k3/8/8/8/8/8/4P3/4K3 w - -", -120, true},
    {"KP v KN, pawn side ahead", "1n2k3/8/8/8/8/8/4P3/4K3 w - -", 20, false},
    {"KR v KP, pawn side ahead", "4k3/4p3/8/8/8/8/8/R3K3 w - -", -20, false},
    {"KNN v KP", "4k3/4p3/8/8/8/8/8/1N2K1N1 w - -", 300, true},
    {"pawns on both sides", "4k3/4p3/8/8/8/8/4P3/4K3 w - -", 40, false},
    {"KP v K, even", "4k3/8/8/8/8/8/4P3/4K3 w - -", 0, false},
};

TEST_F(Draws, UnwinnableMaterial) {
  for (int root : {1, 0}) {
    root_wtm = root;
    int draw = root ? -30 : 30;
    for (const draw_case &c : draw_cases) {
      set(1, c.fen);
      EXPECT_EQ(evaluate_draws(1, c.score), c.drawn ? draw : c.score) << c.name << " root " << root;
    }
  }
}

TEST_F(Draws, BareKingsCountAgainstTheSearchingSide) {
  set(1, "4k3/8/8/8/8/8/8/4K3 w - -");
  for (int root : {1, 0}) {
    root_wtm = root;
    EXPECT_EQ(evaluate(1, root), -30);
    EXPECT_EQ(evaluate(1, !root), 30);
  }
}

using PieceTerms = EvaluationTest;

struct piece_case {
  const char *name;
  const char *fen;
  int early, late; // the driver's own terms before move 9 and from move 9 on
};

// Summed by hand from the scoring rules; each comment gives the terms.
const piece_case piece_cases[] = {
    // Rook h1 on an open file +10; it attacks open files, so no -8.
    {"rook on an open file", "4k3/pp6/8/8/8/8/PP6/4K2R w - -", 10, 10},
    // Rook a1 behind its pawn sees no open file -8; from move 9 boxed in the corner -20.
    {"rook shut in", "4k3/pp6/8/8/8/8/PP6/RK6 w - -", -8, -28},
    {"black rook shut in", "rk6/pp6/8/8/8/8/PP6/4K3 w - -", 8, 28},
    // Two rooks on the open d-file defend each other: 2 x (10 + 6).
    {"doubled rooks", "4k3/pp6/8/8/8/8/PP6/3RRK2 w - -", 32, 32},
    // Rook e7 on the seventh with black pawns there and the black king at home: +10 + 10.
    {"rook on the seventh", "6k1/p3R3/8/8/8/8/P7/6K1 w - -", 20, 20},
    {"rook on the seventh, king on the sixth", "8/p3R3/6k1/8/8/8/P7/6K1 w - -", 20, 20},
    // The black king on the fifth rank is out of the rook's reach: only the open file counts.
    {"rook on the seventh, king away", "8/p3R3/8/6k1/8/8/P7/6K1 w - -", 10, 10},
    {"rook on the seventh, no pawns there", "6k1/4R3/p7/8/8/8/P7/6K1 w - -", 10, 10},
    // Rook e1 behind its passed e-pawn: open-file test fails (a pawn), attacks the open b-h
    // files, +15 behind the passer. The e-pawn's structure terms are not in this sum.
    {"rook behind a passed pawn", "4k3/p7/8/8/4P3/8/P7/4R1K1 w - -", 15, 15},
    // Bishop a1 sees b2 only: mobility 1, placement -10; hemmed in from move 9 -10.
    {"hemmed-in bishop", "4k3/8/8/8/8/8/1P6/B3K3 w - -", -9, -19},
    // Bishop g2 beside its king: mobility 9, placement 2, fianchetto 30. The a-pawns keep the
    // ending from being a draw and score nothing here.
    {"white fianchetto", "4k3/p7/8/8/8/8/P5B1/6K1 w - -", 41, 41},
    {"black fianchetto", "6k1/p5b1/8/8/8/8/P7/4K3 w - -", -41, -41},
    // The same bishop with its king away: no fianchetto term.
    {"bishop g2, king away", "4k3/p7/8/8/8/8/P5B1/4K3 w - -", 11, 11},
    // Bishops b2 and g2 with the king on c1: b2 is next to it (+30), and the pair gives +30.
    // Mobility 9 + 9, placement 2 + 2.
    {"pair and queen-side fianchetto", "4k3/8/8/8/8/8/1B4B1/2K5 w - -", 82, 82},
    // Knight e5: placement 8, outpost between black pawns on d7 and f7 +10; the isolated d7
    // and f7 are weak and each attacked by the knight: +3 +3 for white. The weak h2 is not
    // attacked.
    {"knight outpost", "4k3/3p1p2/8/4N3/8/8/7P/4K3 w - -", 24, 24},
    // Queen d4: placement 4; the kings are equally safe, no attack bonus.
    {"centralised queen", "4k3/8/8/8/3Q4/8/8/4K3 w - -", 4, 4},
    // Kings 6 (g1, full shelter) and -14 (e8, three defects): 20 apart, no queen bonus. Rooks:
    // a1 +10 and a8 -10 on the open a-file; f1 reaches no open file -8, nor does h8 (+8).
    {"queen, kings nearly as safe", "r2qk2r/3ppp2/8/8/8/8/5PPP/R2Q1RK1 w - -", 0, 0},
};

TEST_F(PieceTerms, DriverTerms) {
  for (const piece_case &c : piece_cases) {
    int side = set(1, c.fen);
    move_number = 8;
    EXPECT_EQ(piece_terms(1, side), c.early) << c.name;
    move_number = 9;
    EXPECT_EQ(piece_terms(1, side), c.late) << c.name;
    // The colour-flipped position gives black the same terms.
    side = set(1, mirror_fen(c.fen));
    move_number = 8;
    EXPECT_EQ(piece_terms(1, side), -c.early) << c.name << " flipped";
    move_number = 9;
    EXPECT_EQ(piece_terms(1, side), -c.late) << c.name << " flipped";
  }
}

TEST_F(PieceTerms, OpenFilesAreRecomputed) {
  set(1, "4k3/pp6/8/8/8/8/PP6/4K2R w - -");
  evaluate(1, 1);
  EXPECT_EQ(open_files, ~(file_mask[0] | file_mask[1]));
  set(1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  evaluate(1, 1);
  EXPECT_EQ(open_files, 0ULL);
  // A file with pawns of one colour only is not open.
  set(1, "4k3/pp2p3/8/8/8/8/PP3P2/4K2R w - -");
  evaluate(1, 1);
  EXPECT_EQ(open_files, file_mask[2] | file_mask[3] | file_mask[6] | file_mask[7]);
}

TEST_F(PieceTerms, QueenBonusFollowsTheWeakerKing) {
  // Black's king on e8 has open d- and e-files (15 defects), white's on g1 its full shelter.
  set(1, "r2qk2r/8/8/8/8/8/5PPP/R2Q1RK1 w - -");
  int kw = evaluate_king_safety_w(1, 6), kb = evaluate_king_safety_b(1, 60);
  ASSERT_LT(kb, kw - 25);
  // The queens' placements cancel, white's queen bonus +10; rooks: a8 on an open file -10,
  // a1 on an open file +10, f1 behind the passed f2 +15 (h8 scores nothing).
  EXPECT_EQ(piece_terms(1, 1), 10 - 10 + 10 + 15);
  // Without white's queen there is no bonus, and black's queen gets none either.
  set(1, "r2qk2r/8/8/8/8/8/5PPP/R4RK1 w - -");
  // The rooks a1 and f1 now defend each other, +6 each.
  EXPECT_EQ(piece_terms(1, 1), 4 - 10 + 10 + 15 + 2 * 6);
}

TEST_F(PieceTerms, LargestPositionalScoreOnlyGrows) {
  largest_positional_score = 200;
  set(1, "4k3/8/8/8/8/8/8/4K3 w - -");
  evaluate(1, 1);
  EXPECT_EQ(largest_positional_score, 200);
  // A far-advanced passed pawn in a pawn race: 640 and more beyond the material.
  set(1, "8/8/8/4P3/8/8/8/K6k b - -");
  int positional = white_view(1, 0) - position[1].material_evaluation;
  EXPECT_EQ(largest_positional_score, positional);
  set(1, "4k3/8/8/8/8/8/8/4K3 w - -");
  evaluate(1, 1);
  EXPECT_EQ(largest_positional_score, positional);
  // The margin is a magnitude: black's race counts as much as white's.
  largest_positional_score = 200;
  set(1, mirror_fen("8/8/8/4P3/8/8/8/K6k b - -"));
  evaluate(1, 1);
  EXPECT_EQ(largest_positional_score, positional);
}

// Positions for the colour-flip tests, chosen to reach every term: castling rights, centre
// pawns, outposts, fianchettos, rooks on open files and the seventh, rams, passed pawns, weak
// pawns, pawn races and draws.
const char *symmetry_positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
    "rnb1kbnr/pppp1ppp/8/4p2q/4P3/8/PPPP1PPP/RNBQKBNR w KQkq -",
    "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 w - -",
    "r2q1rk1/pp2bppp/2n1pn2/3p4/3P4/2NBPN2/PP3PPP/R2Q1RK1 b - -",
    "r4rk1/1b3ppp/p2Bpn2/1p6/3N4/1B6/PPP2PPP/3RR1K1 w - -",
    "6k1/p3R3/8/8/8/8/P7/6K1 w - -",
    "4k3/3p1p2/8/4N3/8/8/8/4K3 w - -",
    "2kr3r/ppp2ppp/2n5/3Np3/4P3/8/PPP2PPP/2KR3R b - -",
    "4k3/8/8/3pp3/3PP3/8/8/4K3 w - -",
    "8/5k2/3p4/1p1P4/1P6/4K3/8/8 w - -",
    "8/8/8/4P3/8/8/8/K6k b - -",
    "K7/8/1P6/6p1/8/8/8/7k w - -",
    "4k3/4p3/8/8/8/8/8/1N2K3 w - -",
    "4k3/8/8/8/8/8/8/1N2K1N1 b - -",
    "r3k2r/pbppqpb1/1pn3p1/7p/1N2pPn1/1PP4N/PB1P2PP/2QRKR2 b kq -",
    "rnbqkb1r/pp1p1ppp/4pn2/2pP4/2P5/8/PP2PPPP/RNBQKBNR w KQkq -",
    "6k1/5pp1/7p/8/8/7P/5PP1/6K1 w - -",
    "3r2k1/p4ppp/8/2P5/8/8/P4PPP/3R2K1 w - -",
};

using Symmetry = EvaluationTest;

TEST_F(Symmetry, MirroredPositionsScoreAlike) {
  for (int phase : {0, 1}) {
    opening = phase;
    for (int number : {1, 20}) {
      move_number = number;
      for (const char *fen : symmetry_positions) {
        std::string flipped = mirror_fen(fen);
        for (int root : {1, 0}) {
          root_wtm = root;
          int side = set(1, fen);
          int score = evaluate(1, side);
          pawn_result r = pawns(1);
          int development = evaluate_development(1, 0);
          int passed = evaluate_passed_pawns(1, side, r.black_passed, r.white_passed);
          int kw = evaluate_king_safety_w(1, first_one(position[1].w_king));
          int kb = evaluate_king_safety_b(1, first_one(position[1].b_king));

          root_wtm = !root; // the searching side changes colour with the board
          int flipped_side = set(1, flipped);
          ASSERT_EQ(flipped_side, !side) << fen;
          EXPECT_EQ(evaluate(1, flipped_side), score) << fen << " / " << flipped;
          pawn_result m = pawns(1);
          EXPECT_EQ(m.score, -r.score) << fen;
          EXPECT_EQ(m.white_weak, r.black_weak) << fen;
          EXPECT_EQ(m.black_weak, r.white_weak) << fen;
          EXPECT_EQ(m.white_passed, r.black_passed) << fen;
          EXPECT_EQ(m.black_passed, r.white_passed) << fen;
          EXPECT_EQ(evaluate_development(1, 0), -development) << fen;
          EXPECT_EQ(evaluate_passed_pawns(1, flipped_side, m.black_passed, m.white_passed), -passed)
              << fen;
          EXPECT_EQ(evaluate_king_safety_b(1, first_one(position[1].b_king)), kw) << fen;
          EXPECT_EQ(evaluate_king_safety_w(1, first_one(position[1].w_king)), kb) << fen;
        }
      }
    }
  }
}

// Terms that do not mirror on purpose, checked as such.
TEST_F(Symmetry, TermsThatFollowTheSearchingSide) {
  // Rams count against the searching side whatever the colours: with the same searching side
  // the original and the flipped position do not cancel but add up to twice the ram penalty.
  const char *rams = "4k3/8/8/3pp3/3PP3/8/8/4K3 w - -";
  for (int root : {1, 0}) {
    root_wtm = root;
    set(1, rams);
    set(2, mirror_fen(rams));
    int sum = pawns(1).score + pawns(2).score;
    EXPECT_EQ(sum, 2 * (root ? -pawn_ram[2] : pawn_ram[2])) << root;
  }
  // The draw score follows root_wtm, not the colours: same searching side, same white view.
  const char *drawn = "4k3/8/8/8/8/8/8/1N2K1N1 w - -";
  root_wtm = 1;
  set(1, drawn);
  set(2, mirror_fen(drawn));
  EXPECT_EQ(white_view(1, 1), -30);
  EXPECT_EQ(white_view(2, 0), -30);
}

TEST_F(Symmetry, WeakPawnsAreTakenAtTheHighestSquare) {
  // White's doubled isolated e-pawns: the highest is the leading e4, hit by the knight on f6.
  // In the flipped position black's highest pawn is the rear e7, which the knight on f3 does
  // not hit. Everything else mirrors, so the two scores differ by attack_weak_pawns[1].
  const char *fen = "4k3/p7/5n2/8/4P3/8/P3P3/4K3 w - -";
  set(1, fen);
  set(2, mirror_fen(fen));
  EXPECT_EQ(white_view(1, 1) + white_view(2, 0), -attack_weak_pawns[1]);
}

using HashTables = EvaluationTest;

TEST_F(HashTables, SameScoresWithAndWithout) {
  std::vector<int> unhashed;
  auto run = [&](std::vector<int> &out) {
    for (int root : {1, 0}) {
      root_wtm = root;
      for (const char *fen : symmetry_positions) {
        for (const std::string &text : {std::string(fen), mirror_fen(fen)}) {
          int side = set(1, text);
          out.push_back(evaluate(1, side));
        }
      }
    }
  };
  opening = 1;
  run(unhashed);
  use_hash_tables(true);
  long long pawn_hits = pawn_hashes, king_hits = king_hashes;
  for (int pass = 0; pass < 2; pass++) {
    std::vector<int> hashed;
    run(hashed);
    EXPECT_EQ(hashed, unhashed) << "pass " << pass;
  }
  EXPECT_GT(pawn_hashes, pawn_hits);
  EXPECT_GT(king_hashes, king_hits);
}

TEST_F(HashTables, EvaluationsAreCounted) {
  set(1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  long long before = evaluations;
  evaluate(1, 1);
  evaluate(1, 0);
  EXPECT_EQ(evaluations, before + 2);
}

using ScoreCommand = EvaluationTest;

std::string breakdown() {
  testing::internal::CaptureStdout();
  display_score_breakdown();
  return testing::internal::GetCapturedStdout();
}

TEST_F(ScoreCommand, StartPosition) {
  set(0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  ::wtm = 1;
  // Kings on e1 and e8 behind closed d-, e- and f-files: 3 defects, -20 + 6 each.
  EXPECT_EQ(breakdown(), "material evaluation.........   0.00\n"
                         "development.................   0.00\n"
                         "pawn evaluation.............   0.00\n"
                         "passed pawn evaluation......   0.00\n"
                         "white king safety...........  -0.14\n"
                         "black king safety...........   0.14\n"
                         "piece evaluation............   0.00\n"
                         "total evaluation............   0.00\n");
}

TEST_F(ScoreCommand, PawnRaceWithBlackToMove) {
  set(0, "8/8/8/4P3/8/8/8/K6k b - -");
  ::wtm = 0;
  root_wtm = 1;
  // e5: placement 8, isolated on a free file -10, passed alone 16, one isolated pawn -5;
  // the black king cannot catch it: 600 + 40. Kings in the ending score their corners, -6.
  EXPECT_EQ(breakdown(), "material evaluation.........   1.00\n"
                         "development.................   0.00\n"
                         "pawn evaluation.............   0.09\n"
                         "passed pawn evaluation......   6.40\n"
                         "white king safety...........  -0.06\n"
                         "black king safety...........   0.06\n"
                         "piece evaluation............   0.00\n"
                         "total evaluation............   7.49\n");
  EXPECT_EQ(root_wtm, 1); // the command leaves the searching side alone
}

TEST_F(ScoreCommand, DrawnEndingFollowsTheSideToMove) {
  // Knight against pawn, white ahead: the total is the draw score, against the side to move.
  set(0, "4k3/4p3/8/8/8/8/8/1N2K3 w - -");
  ::wtm = 1;
  std::string text = breakdown();
  EXPECT_NE(text.find("total evaluation............  -0.30\n"), std::string::npos) << text;
  ::wtm = 0;
  text = breakdown();
  EXPECT_NE(text.find("total evaluation............   0.30\n"), std::string::npos) << text;
  EXPECT_NE(text.find("material evaluation.........   2.20\n"), std::string::npos) << text;
}

TEST_F(ScoreCommand, ReviewLinesLeaveOutThePieces) {
  set(0, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -");
  root_wtm = 0;
  pre_evaluate(0, 1);
  testing::internal::CaptureStdout();
  display_evaluation_terms(0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "material evaluation.........   0.00\n"
                                                    "development.................   0.00\n"
                                                    "pawn evaluation.............   0.00\n"
                                                    "passed pawn evaluation......   0.00\n"
                                                    "white king safety...........  -0.14\n"
                                                    "black king safety...........   0.14\n"
                                                    "total evaluation............   0.00\n");
}

} // namespace

namespace {

using HandMadePositions = EvaluationTest;

TEST_F(HandMadePositions, MoreThanNineAttackersUseTheLastPenalty) {
  // The weak e4 is attacked by ten black pieces, then eleven: both pay attack_weak_pawns[9],
  // so the only difference is the extra queen's placement.
  set(1, "k7/8/3n1n2/2nq1qn1/4P3/2n3n1/3n1n2/7K w - -");
  ASSERT_EQ(popcnt(position[1].from_attacks[28] & position[1].b_occupied), 10);
  int ten = piece_terms(1, 1);
  set(1, "k7/8/3n1n2/2nqqqn1/4P3/2n3n1/3n1n2/7K w - -");
  int eleven = piece_terms(1, 1);
  EXPECT_EQ(eleven - ten, -queen_value_b[36]);
}

TEST_F(HandMadePositions, MissingKingsScoreNoKingSafety) {
  set(1, "8/pppppppp/8/8/8/8/PPPPPPPP/8 w - -");
  EXPECT_EQ(evaluate(1, 1), 0);
  // Only black's king is there: its safety alone counts, against black.
  set(1, "4k3/pppppppp/8/8/8/8/PPPPPPPP/8 w - -");
  EXPECT_EQ(evaluate(1, 1), -evaluate_king_safety_b(1, 60));
}

} // namespace
