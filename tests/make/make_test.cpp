// make_test.cpp: make_move keeps every derived field exact; special moves; the repetition list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <unistd.h>

#include "make/make.h"
#include "make/record_check.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace {

// Tables are built once for the whole suite, before the first test, because the masks, random keys
// and attack tables that the tests index come from them. The position array, wtm and the
// repetition list are globals shared by the tests, so each test loads what it needs before making
// a move.
class MakeMove : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// Squares are numbered with a1 as 0 and h8 as 63, so squares({0, 7}) is a1 and h1. Repeating a
// square is harmless because the masks are joined with OR. The masks must already be built.
BITBOARD squares(std::initializer_list<int> list) {
  BITBOARD b = 0;
  for (int s : list) b |= set_mask[s];
  return b;
}

// Rank times eight plus file: "e4" gives (4 - 1) * 8 + 4 = 28. The name is not checked, so it must
// be a lower-case file letter followed by a rank digit.
int square(const char *name) {
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

// Finds the pseudo-legal move of position[ply] in coordinate notation; fails when absent.
int find_move(int ply, int wtm, const std::string &text) {
  int moves[max_moves_per_position];
  // Everything but the mover's own pieces is a target, so captures and quiet moves both come out
  // of the one call.
  BITBOARD target = ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
  int *end = generate_moves_to(ply, wtm, target, 1, moves);
  for (int *m = moves; m < end; m++) {
    // Room for four square characters, a promotion letter and the terminating zero. The comparison
    // is exact, so a promotion must be named with its letter, as in "a7b8q".
    char coordinates[6];
    coordinate_move(*m, coordinates);
    if (text == coordinates) return *m;
  }
  // This failure is not fatal: the test goes on, and the caller receives 0 as the move.
  ADD_FAILURE() << "no move " << text;
  return 0;
}

// Makes the move given in coordinate notation from position[ply] and checks the new record.
void make(int ply, int wtm, const std::string &text) {
  // The new record goes to position[ply + 1] while position[ply] stays as it was, so a test can
  // compare parent and child afterwards, or make another move from the same parent.
  make_move(ply, find_move(ply, wtm, text), wtm);
  EXPECT_EQ(record_mismatch(ply + 1), "") << text;
}

TEST_F(MakeMove, AttackBoardsKeysAndMaterialStayExactOverPerftTrees) {
  std::vector<perft_row> rows = read_all_perft_rows();
  // Pins the size of the fixture table, so a missing or shortened file fails here instead of
  // quietly testing fewer positions.
  ASSERT_EQ(rows.size(), 133u);
  for (const perft_row &row : rows) {
    int wtm = load_fen(1, row.fen);
    uint64_t visited = 0;
    // Only the first mismatch of a tree is kept, since one wrong record usually spoils its
    // descendants and would flood the output.
    std::string first_fault;
    walk_legal_tree(1, wtm, 3, [&](int ply, int) {
      visited++;
      if (first_fault.empty()) {
        std::string fault = record_mismatch(ply);
        if (!fault.empty()) first_fault = fault + " at ply " + std::to_string(ply);
      }
    });
    EXPECT_EQ(first_fault, "") << row.fen;
    // The walk visits every node at depths 1 to 3 but not the root, so the count is the sum of the
    // first three perft numbers. For the usual starting position that is 20 + 400 + 8902 = 9322.
    // Each row therefore needs at least three counts.
    EXPECT_EQ(visited, row.counts[0] + row.counts[1] + row.counts[2]) << row.fen;
  }
}

TEST_F(MakeMove, AttackBoardsStayExactInRandomGames) {
  const char *starts[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq -",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -",
  };
  // A fixed seed makes the games the same on every run, so a reported failure can be replayed.
  std::mt19937 random(20240611);
  int games = 0;
  for (int round = 0; round < 12; round++) {
    for (const char *fen : starts) {
      // This assigns the global wtm, not a local one, and the loop below flips it after each move.
      wtm = load_fen(0, fen);
      // Position setup's history: with black to move a placeholder keeps the parity.
      last_irreversible_move = wtm ? -1 : 0;
      // With black to move, index 0 is the placeholder and counts as used. With white to move the
      // last index is -1, so the list is empty and this slot is overwritten by the first entry.
      repetition_list[0] = 0;
      for (int move_count = 0; move_count < 300; move_count++) {
        int moves[max_moves_per_position], legal[max_moves_per_position], n = 0;
        BITBOARD target = ~(wtm ? position[0].w_occupied : position[0].b_occupied);
        int *end = generate_moves_to(0, wtm, target, 1, moves);
        for (int *m = moves; m < end; m++) {
          // Trial moves only write position[1]. The game position in position[0] changes further
          // down, when the chosen move is played with make_move_root.
          make_move(0, *m, wtm);
          // The side passed is the one that just moved: a move that leaves its own king attacked
          // is dropped.
          if (!check(1, wtm)) legal[n++] = *m;
        }
        // No legal move means mate or stalemate, which ends this game before the limit of 300
        // plies.
        if (n == 0) break;
        int move = legal[random() % n];
        make_move_root(move, wtm);
        wtm = !wtm;
        std::string fault = record_mismatch(0);
        ASSERT_EQ(fault, "") << fen << " after " << move_count + 1 << " moves";
        ASSERT_GE(last_irreversible_move, 0);
        // The newest entry may sit at most at size - 2, so that one further entry still fits
        // behind it.
        ASSERT_LE(last_irreversible_move, repetition_list_size - 2);
        ASSERT_EQ(repetition_list[last_irreversible_move], position[0].hash_key);
        ASSERT_EQ(last_irreversible_move % 2, wtm ? 1 : 0); // parity of the side to move
      }
      games++;
    }
  }
  // Puts the global side to move back to white after the games have flipped it.
  wtm = 1;
  EXPECT_EQ(games, 48);
}

TEST_F(MakeMove, PawnDoublePushUpdatesKeysAndOpensLines) {
  initialize_chess_board(&position[0]);
  make(0, 1, "e2e4");
  const position_entry &parent = position[0], &p = position[1];
  EXPECT_EQ(p.board[square("e4")], pawn);
  EXPECT_EQ(p.board[square("e2")], 0);
  EXPECT_EQ(p.enpassant_target, 0ULL); // no black pawn on d4 or f4
  // A moved piece leaves the key by XOR with its old square's number and enters by XOR with the
  // new one. The expected keys hold nothing else, so the change of turn has no term in them.
  uint64_t change = w_pawn_random[square("e2")] ^ w_pawn_random[square("e4")];
  EXPECT_EQ(p.hash_key, parent.hash_key ^ change);
  EXPECT_EQ(p.pawn_hash_key, parent.pawn_hash_key ^ change);
  // Masking out the parent's attacks leaves only the squares gained. The e2 pawn was already
  // attacked as the blocker, so e2 is not listed; the diagonal behind it up to a6 is new.
  EXPECT_EQ(p.to_attacks[square("f1")] & ~parent.to_attacks[square("f1")],
            squares({square("d3"), square("c4"), square("b5"), square("a6")}));
  EXPECT_EQ(p.to_attacks[square("d1")] & ~parent.to_attacks[square("d1")],
            squares({square("f3"), square("g4"), square("h5")}));
}

// The target is the square jumped over, and it is set only if an enemy pawn stands beside the
// landing square. After d2d4 a black pawn on e4 gives d3. Without that pawn, after a single step,
// or with the enemy pawn far away on h5, it stays 0.
TEST_F(MakeMove, EnPassantTargetOnlyWhenAPawnCanTake) {
  struct Case {
    const char *fen, *move;
    BITBOARD target;
  } cases[] = {
      {"4k3/8/8/8/4p3/8/3P4/4K3 w - -", "d2d4", squares({square("d3")})},
      {"4k3/8/8/8/8/8/3P4/4K3 w - -", "d2d4", 0},
      {"4k3/8/8/8/4p3/8/3P4/4K3 w - -", "d2d3", 0},
      {"4k3/3p4/8/4P3/8/8/8/4K3 b - -", "d7d5", squares({square("d6")})},
      {"4k3/3p4/8/7P/8/8/8/4K3 b - -", "d7d5", 0},
  };
  for (const Case &c : cases) {
    int side = load_fen(0, c.fen);
    make(0, side, c.move);
    EXPECT_EQ(position[1].enpassant_target, c.target) << c.fen << " " << c.move;
  }
}

TEST_F(MakeMove, EnPassantCaptureRemovesThePawnBesideAndRepairsRays) {
  // Black has just played d7-d5; a white rook on a5 and a black rook on d8 watch the squares.
  int side = load_fen(0, "3rk3/8/8/R2pP3/8/8/8/4K3 w - d6");
  ASSERT_EQ(position[0].enpassant_target, squares({square("d6")}));
  int move = find_move(0, side, "e5d6");
  // The move word names a pawn as captured although d6, the square moved to, is empty.
  EXPECT_EQ(captured_piece(move), pawn);
  make_move(0, move, side);
  const position_entry &parent = position[0], &p = position[1];
  EXPECT_EQ(record_mismatch(1), "");
  EXPECT_EQ(p.board[square("d5")], 0);
  EXPECT_EQ(p.b_pawn, 0ULL);
  EXPECT_EQ(p.material_evaluation, parent.material_evaluation + 100);
  // Three terms: the white pawn leaves e5, arrives on d6, and the black pawn vanishes from d5. The
  // target d6 held by the parent has no term of its own.
  uint64_t change =
      w_pawn_random[square("e5")] ^ w_pawn_random[square("d6")] ^ b_pawn_random[square("d5")];
  EXPECT_EQ(p.hash_key, parent.hash_key ^ change);
  EXPECT_EQ(p.pawn_hash_key, parent.pawn_hash_key ^ change);
  // Both d5 and e5 are empty now, so the a5 rook sees its whole rank up to h5. The d8 rook, which
  // used to reach d5, now stops at the white pawn on d6.
  EXPECT_EQ(p.to_attacks[square("a5")] & rank_mask[4], rank_mask[4] & ~squares({square("a5")}));
  EXPECT_EQ(p.to_attacks[square("d8")] & file_mask[3], squares({square("d7"), square("d6")}));
}

// The rights are two bits: 1 for the king side, 2 for the queen side, 3 for both. In h1h8 white
// loses bit 1 because its rook leaves h1 and black loses bit 1 because its rook is taken on h8, so
// both keep 2.
TEST_F(MakeMove, CapturedRookInItsCornerEndsThatRight) {
  struct Case {
    const char *fen, *move;
    int w_castle, b_castle;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "h1h8", 2, 2}, // also the rook leaves h1
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "a1a8", 1, 1},
      {"r3k2r/8/8/7r/8/8/8/R3K2R w KQkq -", "h1h5", 2, 3}, // not a corner: rights stay
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "a8a1", 1, 1},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "h8h1", 2, 2},
  };
  for (const Case &c : cases) {
    int side = load_fen(0, c.fen);
    make(0, side, c.move);
    EXPECT_EQ(position[1].w_castle, c.w_castle) << c.fen << " " << c.move;
    EXPECT_EQ(position[1].b_castle, c.b_castle) << c.fen << " " << c.move;
  }
}

// Moving a rook clears only the bit of its own corner, and a right that is already gone stays
// gone: a1a2 with only the king side right leaves 1. A king move clears both bits.
TEST_F(MakeMove, RookAndKingMovesEndRights) {
  struct Case {
    const char *fen, *move;
    int w_castle;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "h1h2", 2},
      {"4k3/8/8/8/8/8/8/R3K2R w - -", "h1h2", 0},
      {"4k3/8/8/8/8/8/8/R3K2R w K -", "a1a2", 1},
      {"4k3/8/8/8/8/8/8/R3K2R w KQ -", "e1f1", 0},
  };
  for (const Case &c : cases) {
    int side = load_fen(0, c.fen);
    make(0, side, c.move);
    EXPECT_EQ(position[1].w_castle, c.w_castle) << c.fen << " " << c.move;
  }
  // An ordinary king move leaves both rooks where they are.
  EXPECT_EQ(position[1].w_rook, squares({0, 7}));
}

// The captured and the arriving piece can belong to the same slider set. When a queen takes a
// bishop, d5 must still be in bishops_queens, so removing the victim must not wipe out the
// capturer. When a knight takes a queen, the square must leave both sets.
TEST_F(MakeMove, CaptureKeepsTheSliderSetsOfThePieceNowOnTheSquare) {
  struct Case {
    const char *fen, *move;
    bool diagonal, line; // is the to-square in bishops_queens, in rooks_queens afterwards
  } cases[] = {
      {"4k3/8/8/3b4/8/8/8/3QK3 w - -", "d1d5", true, true},    // queen takes bishop
      {"4k3/8/8/3q4/8/4N3/8/4K3 w - -", "e3d5", false, false}, // knight takes queen
      {"1r2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8q", true, true},   // promotion takes rook
      {"1r2k3/P7/8/8/8/8/8/4K3 w - -", "a7b8b", true, false},
      {"4k3/8/8/3r4/8/8/8/3RK3 w - -", "d1d5", false, true}, // rook takes rook
  };
  for (const Case &c : cases) {
    int side = load_fen(0, c.fen);
    int move = find_move(0, side, c.move);
    make_move(0, move, side);
    EXPECT_EQ(record_mismatch(1), "") << c.fen << " " << c.move;
    BITBOARD to = set_mask[to_square(move)];
    EXPECT_EQ((position[1].bishops_queens & to) != 0, c.diagonal) << c.fen << " " << c.move;
    EXPECT_EQ((position[1].rooks_queens & to) != 0, c.line) << c.fen << " " << c.move;
  }
}

TEST_F(MakeMove, PromotionCaptureToKnight) {
  int side = load_fen(0, "1r2k3/P7/8/8/8/8/8/4K3 w - -");
  make(0, side, "a7b8n");
  const position_entry &parent = position[0], &p = position[1];
  EXPECT_EQ(p.board[square("b8")], knight);
  EXPECT_EQ(p.to_attacks[square("b8")], knight_attacks[square("b8")]);
  // Piece totals count a knight as 3 and a rook as 5, and leave pawns out, so the promoted pawn is
  // not subtracted here. Material does include it: -100 + 320 + 500 is a gain of 720 for white.
  EXPECT_EQ(p.white_pieces, parent.white_pieces + 3);
  EXPECT_EQ(p.black_pieces, parent.black_pieces - 5);
  EXPECT_EQ(p.material_evaluation, parent.material_evaluation - 100 + 320 + 500);
}

TEST_F(MakeMove, CastlingMovesTheRookAndRepairsTheBackRank) {
  int side = load_fen(0, "4k3/8/8/8/8/8/8/3QK2R w K -");
  make(0, side, "e1g1");
  const position_entry &parent = position[0], &p = position[1];
  EXPECT_EQ(p.board[square("g1")], king);
  EXPECT_EQ(p.board[square("f1")], rook);
  EXPECT_EQ(p.board[square("h1")], 0);
  EXPECT_EQ(p.board[square("e1")], 0);
  EXPECT_EQ(p.w_castle, 0);
  // The queen on d1 used to stop at the king on e1. Now it sees through e1 to the rook on f1, and
  // not beyond it.
  EXPECT_EQ(p.to_attacks[square("d1")] & rank_mask[0], squares({2, 1, 0, 4, 5}));
  // King and rook each contribute two terms. The castling right that was lost adds none.
  EXPECT_EQ(p.hash_key, parent.hash_key ^ w_king_random[4] ^ w_king_random[6] ^ w_rook_random[7] ^
                            w_rook_random[5]);

  // Queen side, with a rook on h1 whose rank ray stopped at the king.
  side = load_fen(0, "4k3/8/8/8/8/8/8/R3K2R w Q -");
  make(0, side, "e1c1");
  EXPECT_EQ(position[1].to_attacks[7] & rank_mask[0], squares({6, 5, 4, 3}));
  // from_attacks is the reverse view: the set for d1 must name the rook on h1 as an attacker.
  EXPECT_TRUE(position[1].from_attacks[3] & set_mask[7]);
  EXPECT_EQ(position[1].board[3], rook);
  EXPECT_EQ(position[1].board[0], 0);

  // Black mirrors it.
  side = load_fen(0, "r3k2r/8/8/8/8/8/8/4K3 b kq -");
  make(0, side, "e8g8");
  EXPECT_EQ(position[1].board[61], -rook);
  EXPECT_EQ(position[1].b_castle, 0);
  // The previous call only wrote position[1], so black castles the other way from the same loaded
  // position.
  make(0, side, "e8c8");
  EXPECT_EQ(position[1].board[59], -rook);
  EXPECT_EQ(position[1].to_attacks[63] & rank_mask[7], squares({62, 61, 60, 59}));
}

TEST_F(MakeMove, NullMoveOnlyClearsTheEnPassantTarget) {
  int side = load_fen(0, "4k3/8/8/3pP3/8/8/8/4K3 w - d6");
  ASSERT_NE(position[0].enpassant_target, 0ULL);
  make_move(0, make_move_word(0, 0, null_piece, 0, 0), side);
  // The whole record is compared byte for byte, so the keys, attack boards, castling rights and
  // clock must all equal the parent's.
  position_entry expected = position[0];
  expected.enpassant_target = 0;
  EXPECT_EQ(std::memcmp(&expected, &position[1], sizeof(position_entry)), 0);
}

// Plays the moves given in coordinate notation as game moves, alternating sides.
void play(const std::vector<std::string> &moves) {
  for (const std::string &text : moves) {
    // Moves are looked up in position[0] each time because make_move_root advances it. The caller
    // must have set the global wtm and the repetition index first.
    make_move_root(find_move(0, wtm, text), wtm);
    wtm = !wtm;
  }
}

TEST_F(MakeMove, RootMovesFillTheRepetitionListByParity) {
  initialize_chess_board(&position[0]);
  wtm = 1;
  // Despite its name this is the index of the newest entry in the list; -1 means empty. Keys after
  // white moves stand at even indexes, keys after black moves at odd ones.
  last_irreversible_move = -1;
  play({"g1f3"}); // reversible: appended
  EXPECT_EQ(last_irreversible_move, 0);
  EXPECT_EQ(repetition_list[0], position[0].hash_key);
  play({"g8f6"});
  EXPECT_EQ(last_irreversible_move, 1);
  play({"e2e4"}); // irreversible white move: the list restarts at index 0
  EXPECT_EQ(last_irreversible_move, 0);
  EXPECT_EQ(repetition_list[0], position[0].hash_key);
  play({"f6e4"}); // black capture: placeholder at 0, the key at 1
  EXPECT_EQ(last_irreversible_move, 1);
  EXPECT_EQ(repetition_list[0], 0ULL);
  EXPECT_EQ(repetition_list[1], position[0].hash_key);
  play({"e1e2"}); // a king move that loses castling rights is irreversible
  EXPECT_EQ(last_irreversible_move, 0);
  wtm = 1;
}

TEST_F(MakeMove, HalfMoveClockCountsSinceTheLastCaptureOrPawnMove) {
  struct Case {
    const char *fen, *move;
    int before, after;
  } cases[] = {
      {"r3k2r/ppp1qppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R w KQkq d6 37", "f3g5", 37, 38}, // quiet move
      {"r3k2r/ppp1qppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R w KQkq d6 37", "e1g1", 37, 38}, // castling
      {"r3k2r/ppp1qppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R w KQkq d6 37", "a2a3", 37, 0}, // pawn push
      {"r3k2r/ppp1qppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R w KQkq d6 37", "e5d6", 37, 0}, // en passant
      {"r3k2r/ppp1qppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R b KQkq - 99", "e7h4", 99, 100}, // to 100
      {"r3k2r/ppp1qppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R b KQkq - 99", "c6e5", 99, 0}, // capture
  };
  for (const Case &c : cases) {
    // This local wtm hides the global one, so the cases leave the game's side to move alone.
    int wtm = load_fen(0, c.fen);
    ASSERT_EQ(position[0].fifty_moves, c.before) << c.fen; // read from the FEN
    make(0, wtm, c.move);
    EXPECT_EQ(position[1].fifty_moves, c.after) << c.move;
  }
  // A null move passes the turn and leaves the clock alone.
  make_move(0, make_move_word(0, 0, null_piece, 0, 0), 0);
  // position[0] still holds the last case with its clock at 99, while position[1] had been set to
  // 0 by the capture, so 99 shows that the value was copied from the parent.
  EXPECT_EQ(position[1].fifty_moves, 99);
}

TEST_F(MakeMove, LongKnightShuffleKeepsTheRepetitionListBoundedAndRecent) {
  initialize_chess_board(&position[0]);
  wtm = 1;
  last_irreversible_move = -1;
  uint64_t start_key = position[0].hash_key;
  const std::vector<std::string> cycle = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int round = 0; round < 150; round++) { // 600 reversible plies
    play(cycle);
    ASSERT_LE(last_irreversible_move, repetition_list_size - 2);
    ASSERT_EQ(record_mismatch(0), "");
  }
  // Back at the start position with white to move, on an odd index.
  EXPECT_EQ(position[0].hash_key, start_key);
  EXPECT_EQ(last_irreversible_move % 2, 1);
  EXPECT_EQ(repetition_list[last_irreversible_move], start_key);
  // The window holds the most recent positions: every fourth entry back is the same one,
  // and the entries between are the three other positions of the cycle.
  int occurrences = 0;
  // Steps of two visit only positions with the same side to move. The start position is every
  // second one of these: with a last index of 7 it stands at 7 and 3, which is 7 / 4 + 1 = 2.
  for (int i = last_irreversible_move; i >= 0; i -= 2)
    if (repetition_list[i] == start_key) occurrences++;
  EXPECT_EQ(occurrences, last_irreversible_move / 4 + 1);
  EXPECT_GT(occurrences, 50);
  for (int i = last_irreversible_move; i >= 4; i--)
    EXPECT_EQ(repetition_list[i], repetition_list[i - 4]) << i;
  // Two entries back white is also to move, but both knights are out, so the key must differ.
  EXPECT_NE(repetition_list[last_irreversible_move - 2], start_key);
  // One more ply still fits, with room left for the ponder search's extra entry.
  play({"g1f3"});
  EXPECT_EQ(repetition_list[last_irreversible_move], position[0].hash_key);
  EXPECT_LT(last_irreversible_move + 1, repetition_list_size);
  wtm = 1;
}

// Reads a whole file into a string.
std::string slurp(const std::string &path) {
  // A file that cannot be opened gives an empty string, which the comparisons then report.
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(MakeMove, CapturingAKingStopsTheProgramWithItsReport) {
  // These are writable arrays because mkstemp replaces the X characters in place with the name it
  // chose.
  char console[] = "/tmp/quorel_king_console_XXXXXX", log[] = "/tmp/quorel_king_log_XXXXXX";
  int console_fd = mkstemp(console), log_fd = mkstemp(log);
  ASSERT_GE(console_fd, 0);
  ASSERT_GE(log_fd, 0);
  close(log_fd);
  set_position_from_fen(0, "7k/8/8/8/8/8/8/K6R w - -"); // not a legal position: on purpose
  // The move is made from ply 1, so position[0] and position[1] both need contents for the report,
  // which prints the previous position too.
  position[1] = position[0];
  // This entry only feeds the printed move list; no such pawn stands on the board.
  current_move[0] = make_move_word(12, 28, pawn, 0, 0);
  current_move[1] = make_move_word(7, 63, rook, king, 0);
  // The statement runs in a child process, so the redirected output, the verbosity and the opened
  // log do not affect this one. The results come back through the two files and the exit code.
  EXPECT_EXIT(
      {
        dup2(console_fd, 1);
        verbosity_level = 9;
        log_file = fopen(log, "w");
        make_move(1, make_move_word(7, 63, rook, king, 0), 1);
      },
      ::testing::ExitedWithCode(101), "");
  close(console_fd);
  EXPECT_EQ(slurp(console), "captured a king\npiece=4,from=7,to=63,captured=6\nply=1\n");
  std::string logged = slurp(log);
  // Position 0 is required: the log must begin with the same report that went to the console.
  EXPECT_EQ(logged.find("captured a king\npiece=4,from=7,to=63,captured=6\nply=1\n"
                        "position[ply-1]=\n"),
            0u);
  EXPECT_NE(logged.find("position[ply]=\n"), std::string::npos);
  EXPECT_NE(logged.find("position[1]=\n"), std::string::npos);
  EXPECT_NE(logged.find("move list=\nply=0, from=12, to=28\nply=1, from=7, to=63\n"),
            std::string::npos);
  unlink(console);
  unlink(log);
}

} // namespace
