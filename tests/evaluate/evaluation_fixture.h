// evaluation_fixture.h: shared set-up of the evaluation tests: tables, globals, hash tables and
// colour-flipped positions.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "board/board.h"
#include "evaluate/evaluate.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/ui.h"

// Returns the FEN of the colour-flipped position: ranks reversed, piece colours and the side to
// move swapped, castling rights and the en-passant square mirrored.
inline std::string mirror_fen(const std::string &fen) {
  std::string placement, side, castling = "-", enpassant = "-";
  size_t at = 0;
  auto next_field = [&](std::string &field) {
    while (at < fen.size() && fen[at] == ' ') at++;
    size_t end = fen.find(' ', at);
    if (end == std::string::npos) end = fen.size();
    if (end > at) field = fen.substr(at, end - at);
    at = end;
  };
  next_field(placement);
  next_field(side);
  next_field(castling);
  next_field(enpassant);
  std::vector<std::string> ranks;
  size_t start = 0;
  for (;;) {
    size_t slash = placement.find('/', start);
    ranks.push_back(placement.substr(start, slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  std::string flipped;
  for (size_t i = ranks.size(); i-- > 0;) {
    for (char c : ranks[i])
      flipped += std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                             : static_cast<char>(std::toupper(c));
    if (i) flipped += '/';
  }
  std::string rights;
  for (char c : castling)
    rights += c == '-'                                      ? c
              : std::isupper(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c))
                                                            : static_cast<char>(std::toupper(c));
  if (enpassant.size() == 2) enpassant[1] = static_cast<char>('1' + ('8' - enpassant[1]));
  return flipped + (side == "w" ? " b " : " w ") + rights + " " + enpassant;
}

// Returns the square of s seen from the other side of the board.
inline int mirror_square(int s) {
  return s ^ 56;
}

// Builds the tables once, and for every test puts the globals the evaluation reads into a known
// state with the pawn and king hash tables switched off; restores them afterwards.
class EvaluationTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    build_tables();
    initialize_piece_masks();
  }

  void SetUp() override {
    saved_pawn_table = pawn_hash_table;
    saved_pawn_table_x = pawn_hash_table_x;
    saved_king_table = king_hash_table;
    saved_pawn_mask = pawn_hash_mask;
    saved_king_mask = king_hash_mask;
    saved_root_wtm = root_wtm;
    saved_wtm = ::wtm;
    saved_move_number = move_number;
    saved_opening = opening;
    saved_largest = largest_positional_score;
    use_hash_tables(false);
    root_wtm = 1;
    ::wtm = 1;
    move_number = 1;
    opening = 0;
    pre_evaluate(1, 1);
  }

  void TearDown() override {
    pawn_hash_table = saved_pawn_table;
    pawn_hash_table_x = saved_pawn_table_x;
    king_hash_table = saved_king_table;
    pawn_hash_mask = saved_pawn_mask;
    king_hash_mask = saved_king_mask;
    root_wtm = saved_root_wtm;
    ::wtm = saved_wtm;
    move_number = saved_move_number;
    opening = saved_opening;
    largest_positional_score = saved_largest;
  }

  // Switches the pawn and king hash tables on (fresh, empty, 256 entries) or off (null).
  void use_hash_tables(bool on) {
    if (!on) {
      pawn_hash_table = nullptr;
      pawn_hash_table_x = nullptr;
      king_hash_table = nullptr;
      return;
    }
    pawn_words.assign(256, 0);
    pawn_sets.assign(256, 0);
    king_words.assign(256, 0);
    pawn_hash_table = pawn_words.data();
    pawn_hash_table_x = pawn_sets.data();
    king_hash_table = king_words.data();
    pawn_hash_mask = king_hash_mask = 255;
  }

  // Sets position[ply] from FEN text and returns its side to move; fails the test on bad text.
  static int set(int ply, const std::string &fen) {
    int side = set_position_from_fen(ply, fen);
    EXPECT_GE(side, 0) << fen;
    return side;
  }

  // The pawn-structure result of position[ply] with its four file sets.
  struct pawn_result {
    int score, white_weak, black_weak, white_passed, black_passed;
  };
  static pawn_result pawns(int ply) {
    pawn_result r{};
    r.score =
        evaluate_pawns(ply, 1, &r.black_weak, &r.white_weak, &r.black_passed, &r.white_passed);
    return r;
  }

  // The evaluation of position[ply] from white's view.
  static int white_view(int ply, int side) {
    int score = evaluate(ply, side);
    return side ? score : -score;
  }

  // The terms the driver adds itself (weak pawns under attack, knights, bishops, rooks and
  // queens), from white's view, in a position that is no draw: the total less the terms of the
  // other routines.
  static int piece_terms(int ply, int side) {
    const position_entry &p = position[ply];
    pawn_result r = pawns(ply);
    int total = white_view(ply, side);
    int passed = 0;
    if ((p.white_pieces == 0 && r.black_passed) || (p.black_pieces == 0 && r.white_passed))
      passed = evaluate_passed_pawns(ply, side, r.black_passed, r.white_passed);
    int kings = evaluate_king_safety_w(ply, first_one(p.w_king)) -
                evaluate_king_safety_b(ply, first_one(p.b_king));
    int development = opening ? evaluate_development(ply, 0) : 0;
    return total - p.material_evaluation - r.score - passed - kings - development -
           evaluate_bare_king(ply);
  }

  std::vector<uint64_t> pawn_words, king_words;
  std::vector<uint32_t> pawn_sets;

private:
  uint64_t *saved_pawn_table = nullptr, *saved_king_table = nullptr;
  uint32_t *saved_pawn_table_x = nullptr;
  BITBOARD saved_pawn_mask = 0, saved_king_mask = 0;
  int saved_root_wtm = 1, saved_wtm = 1, saved_move_number = 1, saved_opening = 0;
  int saved_largest = 200;
};

// Returns the set of the given squares.
inline BITBOARD squares(std::initializer_list<int> list) {
  BITBOARD b = 0;
  for (int s : list) b |= set_mask[s];
  return b;
}
