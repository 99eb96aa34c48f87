// hash_test.cpp: transposition-table stores and probes, replacement, ageing, keys and sizes.
#include <gtest/gtest.h>

#include <string>

#include "search/search.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace {

const char *start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
// Squares count from a1 = 0 along the ranks, so e2 is 8 + 4 = 12 and e4 is 24 + 4 = 28.
const int e2e4 = make_move_word(12, 28, pawn, 0, 0);
const int g1f3 = make_move_word(6, 21, knight, 0, 0);

// Gives each test its own small tables and puts the program's tables back afterwards.
class Hash : public ::testing::Test {
protected:
  uint64_t *saved_w = nullptr, *saved_b = nullptr, *saved_x = nullptr, *saved_pawn = nullptr,
           *saved_king = nullptr;
  uint32_t *saved_pawn_x = nullptr;
  // The order is table size then its log, for the main, pawn and king tables in turn. SetUp and
  // TearDown must agree on it.
  int saved_sizes[6] = {};
  BITBOARD saved_masks[3] = {};
  int saved_selective = 0, saved_verbosity = 0;

  static void SetUpTestSuite() { build_tables(); }
  void SetUp() override {
    saved_w = trans_ref_w, saved_b = trans_ref_b, saved_x = trans_ref_x;
    saved_pawn = pawn_hash_table, saved_pawn_x = pawn_hash_table_x, saved_king = king_hash_table;
    int sizes[6] = {hash_table_size,          log_hash_table_size,  pawn_hash_table_size,
                    log_pawn_hash_table_size, king_hash_table_size, log_king_hash_table_size};
    for (int i = 0; i < 6; i++) saved_sizes[i] = sizes[i];
    saved_masks[0] = hash_mask, saved_masks[1] = pawn_hash_mask, saved_masks[2] = king_hash_mask;
    saved_selective = selective_search_depth;
    saved_verbosity = verbosity_level;
    // With the program's pointers saved and these cleared, the resize below starts from no tables
    // and cannot touch the program's own.
    trans_ref_w = trans_ref_b = trans_ref_x = pawn_hash_table = king_hash_table = nullptr;
    pawn_hash_table_x = nullptr;
    // The word total printed by hash_resize includes the pawn table, so ResizeCommands relies on
    // this size.
    pawn_hash_table_size = 4096;
    // Stored depths are offset by this value: depth 3 is kept as 3 + 4 = 7, as
    // NewPositionsReplaceOldThenShallowEntries checks. The quiescence cases at -4 and below are
    // written for it too.
    selective_search_depth = 4;
    verbosity_level = 9;
    quietly([] { hash_resize(10); });
    // Gives each ply a line whose move is e2e4 and a current move g1f3, so the move read back
    // tells which of the two a store used. A current move that is not null also keeps the
    // null-move rule of lookup out of the other tests.
    for (int ply = 0; ply < max_ply; ply++) {
      current_move[ply] = g1f3;
      hash_moves[ply] = 0;
      principal_variation[ply].length = ply;
      principal_variation[ply].path[ply] = e2e4;
    }
  }
  void TearDown() override {
    // The test's tables must go while the pointers still refer to them. Restoring the saved
    // pointers first would make these calls drop the program's tables and lose the small ones.
    hash_resize(0);
    hash_resize_pawn(0);
    hash_resize_king(0);
    trans_ref_w = saved_w, trans_ref_b = saved_b, trans_ref_x = saved_x;
    pawn_hash_table = saved_pawn, pawn_hash_table_x = saved_pawn_x, king_hash_table = saved_king;
    hash_table_size = saved_sizes[0], log_hash_table_size = saved_sizes[1];
    pawn_hash_table_size = saved_sizes[2], log_pawn_hash_table_size = saved_sizes[3];
    king_hash_table_size = saved_sizes[4], log_king_hash_table_size = saved_sizes[5];
    hash_mask = saved_masks[0], pawn_hash_mask = saved_masks[1], king_hash_mask = saved_masks[2];
    selective_search_depth = saved_selective;
    verbosity_level = saved_verbosity;
  }
  // Takes a plain function pointer, so only lambdas without captures fit. Captures of stdout
  // cannot be nested, so the action must not start another one.
  static std::string quietly(void (*action)()) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
  }
  // Probes ply with the window (alpha, beta); returns the result and leaves the new alpha.
  static int probe(int ply, int depth, int wtm, int &alpha, int beta) {
    // The window's lower end is passed by value as well as by address, so what lookup writes to
    // alpha cannot change the window it is judging.
    return lookup(ply, depth, wtm, &alpha, alpha, beta);
  }
};

enum Store { best, refutation };

// The results are 0 for nothing usable, 1 for an exact score, 2 for an upper bound at or below
// alpha and 3 for a lower bound at or above beta. Only results 1 and 2 set alpha in these cases; 3
// leaves it as it was.
TEST_F(Hash, StoreAndProbeEachKind) {
  struct Case {
    const char *name;
    Store store;
    // For store_best, a value above alpha_in is exact and one equal to it is an upper bound: 50
    // against 20 is exact, 20 against 20 is a bound. A refutation ignores alpha_in.
    int depth, value, alpha_in; // value is beta for a refutation
    int pv_length;              // of principal_variation[ply]; below ply means no move
    int probe_depth, alpha, beta;
    int result, alpha_after, move;
  };
  const int ply = 3;
  const Case cases[] = {
      {"exact, same depth", best, 3, 50, 20, ply, 3, -100, 100, 1, 50, e2e4},
      {"exact, shallower probe", best, 3, 50, 20, ply, 2, -100, 100, 1, 50, e2e4},
      {"exact, deeper probe: move only", best, 3, 50, 20, ply, 4, -100, 100, 0, -100, e2e4},
      {"exact at or above beta gives beta", best, 3, 50, 20, ply, 3, -100, 40, 1, 40, e2e4},
      {"exact below alpha replaces alpha", best, 3, 50, 20, ply, 3, 60, 100, 1, 50, e2e4},
      {"exact without a line has no move", best, 3, 50, 20, ply - 1, 3, -100, 100, 1, 50, 0},
      {"upper bound at alpha", best, 3, 20, 20, ply, 3, 20, 100, 2, 20, 0},
      {"upper bound below alpha", best, 3, 20, 20, ply, 3, 30, 100, 2, 30, 0},
      {"upper bound above alpha decides nothing", best, 3, 20, 20, ply, 3, 10, 100, 0, 10, 0},
      {"upper bound, deeper probe", best, 3, 20, 20, ply, 4, 20, 100, 0, 20, 0},
      {"lower bound at beta", refutation, 3, 70, 0, ply, 3, -100, 70, 3, -100, e2e4},
      {"lower bound above beta", refutation, 3, 70, 0, ply, 3, -100, 60, 3, -100, e2e4},
      {"lower bound below beta: move only", refutation, 3, 70, 0, ply, 3, -100, 80, 0, -100, e2e4},
      {"lower bound, deeper probe", refutation, 3, 70, 0, ply, 4, -100, 60, 0, -100, e2e4},
      {"quiescence exact, quiescence probe", best, -4, 50, 20, ply, -4, -100, 100, 1, 50, e2e4},
      {"quiescence exact, deeper quiescence", best, -4, 50, 20, ply, -6, -100, 100, 1, 50, e2e4},
      {"quiescence exact, extension probe", best, -4, 50, 20, ply, -3, -100, 100, 0, -100, e2e4},
      {"quiescence lower bound", refutation, -6, 70, 0, ply, -5, -100, 60, 3, -100, e2e4},
  };
  ASSERT_EQ(set_position_from_fen(ply, start_fen), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Cases share one position and hence one key, so an entry left by the case before would answer
    // this probe or block this store.
    initialize_hash_tables();
    principal_variation[ply].length = c.pv_length;
    // store_refutation takes its move from here, while store_best takes it from the principal
    // variation, if that is long enough to reach ply.
    current_move[ply] = e2e4;
    if (c.store == best)
      store_best(ply, c.depth, 1, c.value, c.alpha_in, 100);
    else
      store_refutation(ply, c.depth, 1, c.value);
    // A value no case expects, so an expected move of 0 proves that lookup cleared the field
    // rather than left it alone.
    hash_moves[ply] = 12345;
    int alpha = c.alpha;
    EXPECT_EQ(probe(ply, c.probe_depth, 1, alpha, c.beta), c.result);
    EXPECT_EQ(alpha, c.alpha_after);
    EXPECT_EQ(hash_moves[ply], c.move);
    EXPECT_EQ(probe(ply, c.probe_depth, 0, alpha, c.beta), 0) << "black's table is apart";
    EXPECT_EQ(hash_moves[ply], 0);
  }
}

// When the move before ply is a null move, an exact score inside the window does not end the
// search of the node, but its move is still given. The score counts again once it reaches beta: 50
// with beta 40 returns 1 and alpha 40.
TEST_F(Hash, ExactEntryAfterANullMove) {
  const int ply = 4;
  ASSERT_EQ(set_position_from_fen(ply, start_fen), 1);
  store_best(ply, 3, 1, 50, 20, 100);
  current_move[ply - 1] = null_move;
  int alpha = -100;
  EXPECT_EQ(probe(ply, 3, 1, alpha, 100), 0);
  EXPECT_EQ(alpha, -100);
  EXPECT_EQ(hash_moves[ply], e2e4) << "the move is still offered";
  EXPECT_EQ(probe(ply, 3, 1, alpha, 40), 1) << "a score at or above beta still cuts off";
  EXPECT_EQ(alpha, 40);
  // The entry itself has not changed; with an ordinary move before ply the same probe now returns
  // the exact 50.
  current_move[ply - 1] = g1f3;
  alpha = -100;
  EXPECT_EQ(probe(ply, 3, 1, alpha, 100), 1);
  EXPECT_EQ(alpha, 50);
}

// Mate scores are kept relative to the node and turned back at the probing ply. The first case
// stores 16384 - 9 = 16375 at ply 4 and must read 16384 - 11 = 16373 at ply 6. Scores of 16000
// either way are not mates and come back unchanged.
TEST_F(Hash, MateScoresCountFromTheProbingPly) {
  struct Case {
    int store_ply, value, probe_ply, expected;
  };
  // A side to move at ply p that mates in k plies scores 16384 - (p + k).
  const Case cases[] = {
      {4, 16384 - (4 + 5), 6, 16384 - (6 + 5)},       // mate in 3 moves, found two plies later
      {4, -(16384 - (4 + 4)), 6, -(16384 - (6 + 4))}, // being mated, found two plies later
      {6, 16384 - (6 + 1), 2, 16384 - (2 + 1)},       // found nearer the root
      {4, 16000, 6, 16000},                           // not a mate score: unchanged
      {4, -16000, 6, -16000},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    initialize_hash_tables();
    ASSERT_EQ(set_position_from_fen(c.store_ply, start_fen), 1);
    // The same position at both plies gives the same key, so only the ply differs between store
    // and probe.
    position[c.probe_ply] = position[c.store_ply];
    // The window of one point on each side of the value makes the entry exact.
    store_best(c.store_ply, 2, 1, c.value, c.value - 1, c.value + 1);
    int alpha = -32000;
    EXPECT_EQ(probe(c.probe_ply, 2, 1, alpha, 32000), 1);
    EXPECT_EQ(alpha, c.expected);
    // Bounds move with the probing ply the same way: a lower bound from a refutation...
    initialize_hash_tables();
    store_refutation(c.store_ply, 2, 1, c.value);
    alpha = -32000;
    // Two probes one point apart pin the converted bound: it reaches a beta of expected but not
    // expected + 1. alpha is set again in between, so that both use the same window.
    EXPECT_EQ(probe(c.probe_ply, 2, 1, alpha, c.expected), 3);
    alpha = -32000;
    EXPECT_EQ(probe(c.probe_ply, 2, 1, alpha, c.expected + 1), 0);
    // ...and an upper bound from a node that failed low.
    initialize_hash_tables();
    // A value equal to the lower end of the window is stored as an upper bound. It must then
    // satisfy an alpha of expected and fail one point below.
    store_best(c.store_ply, 2, 1, c.value, c.value, c.value + 1);
    alpha = c.expected;
    EXPECT_EQ(probe(c.probe_ply, 2, 1, alpha, 32000), 2);
    alpha = c.expected - 1;
    EXPECT_EQ(probe(c.probe_ply, 2, 1, alpha, 32000), 0);
  }
}

// Each case stores twice for one position and probes to see which entry survived. An exact entry
// gives way to a deeper result but not to a refutation of equal depth. An upper bound is worth
// less: an equal-depth refutation replaces it, and so does a shallower exact score.
TEST_F(Hash, ReplacementKeepsDeeperResults) {
  struct Step {
    Store store;
    int depth, value, alpha_in;
  };
  struct Case {
    const char *name;
    Step first, second;
    int probe_depth, alpha, beta, result, alpha_after;
  };
  const Case cases[] = {
      {"a shallower exact result keeps a deeper exact one",
       {best, 5, 50, 20},
       {best, 3, 30, 20},
       5,
       -100,
       100,
       1,
       50},
      {"a deeper exact result replaces an exact one",
       {best, 5, 50, 20},
       {best, 6, 30, 20},
       6,
       -100,
       100,
       1,
       30},
      {"a refutation of equal depth keeps an exact entry",
       {best, 5, 50, 20},
       {refutation, 5, 70, 0},
       5,
       -100,
       100,
       1,
       50},
      {"a deeper refutation replaces an exact entry",
       {best, 5, 50, 20},
       {refutation, 6, 70, 0},
       6,
       -100,
       60,
       3,
       -100},
      {"a refutation of equal depth replaces an upper bound",
       {best, 5, 20, 20},
       {refutation, 5, 70, 0},
       5,
       -100,
       60,
       3,
       -100},
      {"a shallower refutation keeps a deeper lower bound",
       {refutation, 5, 70, 0},
       {refutation, 4, 90, 0},
       5,
       -100,
       70,
       3,
       -100},
      {"a shallower exact result replaces a deeper upper bound",
       {best, 5, 20, 20},
       {best, 3, 30, 20},
       3,
       -100,
       100,
       1,
       30},
  };
  const int ply = 2;
  ASSERT_EQ(set_position_from_fen(ply, start_fen), 1);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    initialize_hash_tables();
    // The order is the point of the test, since the second store has to decide against the entry
    // left by the first.
    for (const Step &s : {c.first, c.second}) {
      if (s.store == best)
        store_best(ply, s.depth, 1, s.value, s.alpha_in, 100);
      else
        store_refutation(ply, s.depth, 1, s.value);
    }
    int alpha = c.alpha;
    // The probe is chosen so that the wrong survivor shows. In the first case 50 means the depth 5
    // entry stayed; the depth 3 one would be too shallow to answer.
    EXPECT_EQ(probe(ply, c.probe_depth, 1, alpha, c.beta), c.result);
    EXPECT_EQ(alpha, c.alpha_after);
  }
}

// Four probe entries hold other positions; the new one goes to the first old entry, else to
// the shallowest, and is found there again. The other side's half is never touched.
TEST_F(Hash, NewPositionsReplaceOldThenShallowEntries) {
  struct Case {
    int depth[4], old[4], expected;
  };
  // With depths 5, 3, 1, 4 and none old, slot 2 loses as the shallowest, and among equal depths
  // the first slot goes. Age comes before depth: in the third case slot 1 is replaced at depth 9,
  // although slots 0 and 2 have depth 0.
  const Case cases[] = {
      {{5, 3, 1, 4}, {0, 0, 0, 0}, 2}, {{2, 2, 2, 2}, {0, 0, 0, 0}, 0},
      {{0, 9, 0, 9}, {0, 1, 0, 1}, 1}, {{5, 5, 5, 0}, {0, 0, 0, 0}, 3},
      {{5, 5, 5, 5}, {0, 0, 0, 1}, 3},
  };
  const int ply = 2;
  ASSERT_EQ(set_position_from_fen(ply, start_fen), 1);
  uint64_t key = probe_key(ply);
  // The four entries are index, index + step, index + 2 * step and index + 3 * step. The sum is
  // not masked again, so it may run past hash_table_size into the hash_overflow entries at the
  // end.
  uint64_t index = key & hash_mask;
  int step = probe_step(key);
  for (int wtm = 0; wtm <= 1; wtm++) {
    for (const Case &c : cases) {
      SCOPED_TRACE(testing::Message() << "wtm " << wtm << ", slot " << c.expected);
      initialize_hash_tables();
      uint64_t *table = wtm ? trans_ref_w : trans_ref_b;
      for (int i = 0; i < 4; i++) {
        uint64_t at = index + i * step;
        // The low 48 bits hold the key without its lowest 16 bits. Changing them by 1 to 4 makes
        // four entries that differ from this position and from each other.
        table[at] = ((key >> 16) ^ static_cast<uint64_t>(i + 1)) & 0xffffffffffffULL;
        // An info word has the depth from bit 21 and the kind of entry from bit 28, with info_old
        // as the age mark.
        uint64_t info = static_cast<uint64_t>(c.depth[i]) << 21 | uint64_t{2} << 28 |
                        (c.old[i] ? uint64_t{info_old} : 0);
        uint64_t other = 0x0abcdef0;
        // One word serves both sides, White's info in the upper 32 bits and Black's in the lower.
        // The fixed pattern in the other half shows whether a store for one side spills into the
        // other's.
        trans_ref_x[at] = wtm ? (info << 32 | other) : (other << 32 | info);
      }
      store_best(ply, 3, wtm, 50, 20, 100);
      for (int i = 0; i < 4; i++) {
        uint64_t at = index + i * step;
        // Only the 48 key bits are compared; the 16 above them are no part of the key.
        bool mine = ((table[at] ^ (key >> 16)) & 0xffffffffffffULL) == 0;
        EXPECT_EQ(mine, i == c.expected) << "entry " << i;
        uint32_t other = static_cast<uint32_t>(wtm ? trans_ref_x[at] : trans_ref_x[at] >> 32);
        EXPECT_EQ(other, 0x0abcdef0u);
        if (mine) {
          uint32_t info = static_cast<uint32_t>(wtm ? trans_ref_x[at] >> 32 : trans_ref_x[at]);
          // The depth field is 7 because depth 3 is stored with selective_search_depth, 4 here,
          // added. The kind is 1 for an exact score. Comparing the whole word also catches an age
          // mark left from the replaced entry.
          EXPECT_EQ(info, static_cast<uint32_t>(e2e4) | 7u << 21 | 1u << 28) << "old bit clear";
        }
      }
      int alpha = -100;
      // The raw layout above is the test's own reading of the table; this probe checks that lookup
      // finds the entry in whichever slot it went to.
      EXPECT_EQ(probe(ply, 3, wtm, alpha, 100), 1);
      EXPECT_EQ(alpha, 50);
    }
  }
}

TEST_F(Hash, AgeingKeepsEntriesReadable) {
  const int ply = 2;
  ASSERT_EQ(set_position_from_fen(ply, start_fen), 1);
  store_best(ply, 3, 1, 50, 20, 100);
  // Black's value lies above its lower bound, -50 against -60, so both sides have an exact entry
  // to read after ageing.
  store_best(ply, 3, 0, -50, -60, 100);
  age_hash_tables();
  // Ageing marks the top bit of both 32-bit halves, one for each side, and must reach the overflow
  // entries as well as the main ones.
  for (int i = 0; i < hash_table_size + hash_overflow; i++)
    ASSERT_EQ(trans_ref_x[i] & 0x8000000080000000ULL, 0x8000000080000000ULL) << "entry " << i;
  int alpha = -100;
  EXPECT_EQ(probe(ply, 3, 1, alpha, 100), 1);
  EXPECT_EQ(alpha, 50);
  alpha = -100;
  EXPECT_EQ(probe(ply, 3, 0, alpha, 100), 1);
  EXPECT_EQ(alpha, -50);
}

// The nine positions have the same pieces on the same squares, so the keys can differ only through
// castling rights and the en passant square. The last one has e3 set although no black pawn stands
// where it could capture there, and its key must still differ.
TEST_F(Hash, KeyDistinguishesRightsAndEnPassant) {
  const char *fens[] = {
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w - -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Kk -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qq -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Kq -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qk -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQ -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w kq -",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq e3",
  };
  const int count = sizeof(fens) / sizeof(fens[0]);
  uint64_t keys[count];
  for (int i = 0; i < count; i++) {
    ASSERT_GE(set_position_from_fen(2, fens[i]), 0);
    keys[i] = probe_key(2);
    // Comparing with the earlier keys covers each pair once, 36 in all.
    for (int j = 0; j < i; j++) EXPECT_NE(keys[i], keys[j]) << fens[i] << " and " << fens[j];
  }
  ASSERT_GE(set_position_from_fen(2, fens[0]), 0);
  store_best(2, 3, 1, 50, 20, 100);
  // Changes only the castling rights of the stored position, so the entry for the full rights must
  // not answer.
  ASSERT_GE(set_position_from_fen(2, fens[1]), 0);
  int alpha = -100;
  EXPECT_EQ(probe(2, 3, 1, alpha, 100), 0) << "lost rights: another position";
}

TEST_F(Hash, ScoresBeyondTheFieldSaturate) {
  const int ply = 3;
  ASSERT_EQ(set_position_from_fen(ply, start_fen), 1);
  current_move[ply] = e2e4;
  store_refutation(ply, 3, 1, 100000);
  int alpha = -100;
  // The stored bound is cut to what the field holds: still at least 20000, but below the 100000
  // that was passed in.
  EXPECT_EQ(probe(ply, 3, 1, alpha, 20000), 3);
  EXPECT_EQ(probe(ply, 3, 1, alpha, 100000), 0);
  // A score that overflowed its field would damage the key beside it, and the move would not be
  // found.
  EXPECT_EQ(hash_moves[ply], e2e4) << "the key bits survive";
  initialize_hash_tables();
  // Value and lower end are equal, so this is an upper bound. It must come back no higher than
  // -20000 yet above -50000.
  store_best(ply, 3, 1, -100000, -100000, 100);
  alpha = -20000;
  EXPECT_EQ(probe(ply, 3, 1, alpha, 100), 2);
  alpha = -50000;
  EXPECT_EQ(probe(ply, 3, 1, alpha, 100), 0);
}

// With size 0 the table pointers are null, so storing, ageing, clearing and probing must each
// return without using them.
TEST_F(Hash, DisabledTableIsHarmless) {
  EXPECT_EQ(quietly([] { hash_resize(0); }), "");
  EXPECT_EQ(trans_ref_w, nullptr);
  EXPECT_EQ(hash_table_size, 0);
  ASSERT_EQ(set_position_from_fen(2, start_fen), 1);
  store_best(2, 3, 1, 50, 20, 100);
  store_refutation(2, 3, 1, 70);
  age_hash_tables();
  initialize_hash_tables();
  hash_moves[2] = e2e4;
  int alpha = -100;
  EXPECT_EQ(probe(2, 3, 1, alpha, 100), 0);
  EXPECT_EQ(alpha, -100);
  // lookup clears the move even without a table, or the search would try a stale one from an
  // earlier node.
  EXPECT_EQ(hash_moves[2], 0);
}

// Arrays such as position and current_move are indexed by ply, so stores and probes must turn away
// -1 and anything from max_ply up before using it.
TEST_F(Hash, PliesOutsideThePathAreIgnored) {
  ASSERT_EQ(set_position_from_fen(2, start_fen), 1);
  int alpha = -100;
  for (int ply : {-1, max_ply, max_ply + 5}) {
    store_best(ply, 3, 1, 50, 20, 100);
    store_refutation(ply, 3, 1, 70);
    EXPECT_EQ(lookup(ply, 3, 1, &alpha, alpha, 100), 0);
  }
  // The tables are fresh from SetUp, so one nonzero word anywhere means that a refused store still
  // wrote.
  for (int i = 0; i < hash_table_size + hash_overflow; i++) ASSERT_EQ(trans_ref_x[i], 0u);
}

// The cases run in order on the same tables, and each starts from the sizes the one before left.
TEST_F(Hash, ResizeCommands) {
  struct Case {
    const char *name;
    void (*resize)(int);
    int log_size;
    const char *output;
    int *size;
    BITBOARD *mask_of;
    int expected_size;
  };
  const char *no_memory = "malloc() failed, not enough memory.\n";
  // The printed totals follow from the sizes. Three 64-bit tables take 3 words an entry, so going
  // from 1024 to 65536 entries adds 3 * 64512 = 193536 words, which is 215040 - 21504. A size that
  // cannot be allocated leaves size and mask at 0.
  const Case cases[] = {
      {"hash 10", hash_resize, 10, "hash table memory = 21504 64-bit words.\n", &hash_table_size,
       &hash_mask, 1024},
      {"hash 16", hash_resize, 16, "hash table memory = 215040 64-bit words.\n", &hash_table_size,
       &hash_mask, 65536},
      {"hash 0", hash_resize, 0, "", &hash_table_size, &hash_mask, 0},
      {"hash -2", hash_resize, -2, "", &hash_table_size, &hash_mask, 0},
      {"hash 40", hash_resize, 40, no_memory, &hash_table_size, &hash_mask, 0},
      {"hashk 8", hash_resize_king, 8, "", &king_hash_table_size, &king_hash_mask, 256},
      {"hashk 0", hash_resize_king, 0, "", &king_hash_table_size, &king_hash_mask, 0},
      {"hashk 40", hash_resize_king, 40, no_memory, &king_hash_table_size, &king_hash_mask, 0},
      {"hashp 8", hash_resize_pawn, 8, "", &pawn_hash_table_size, &pawn_hash_mask, 256},
      {"hashp 0", hash_resize_pawn, 0, "", &pawn_hash_table_size, &pawn_hash_mask, 0},
      {"hashp 40", hash_resize_pawn, 40, no_memory, &pawn_hash_table_size, &pawn_hash_mask, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    testing::internal::CaptureStdout();
    c.resize(c.log_size);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, c.output);
    EXPECT_EQ(*c.size, c.expected_size);
    // Sizes are powers of two, so size - 1 selects the index bits: 256 entries give mask 255. A
    // table that is off has mask 0, not -1.
    EXPECT_EQ(*c.mask_of, static_cast<BITBOARD>(c.expected_size ? c.expected_size - 1 : 0));
  }
  // The last case left the pawn table at size 0, so it is made again with 256 entries.
  quietly([] { hash_resize_pawn(8); });
  ASSERT_NE(pawn_hash_table, nullptr);
  ASSERT_NE(pawn_hash_table_x, nullptr);
  // Marks the last entry, so that the check at the end shows whether clearing goes all the way.
  pawn_hash_table[255] = 7;
  // A pawn entry takes one and a half words, 64 bits and 32 bits. With 256 entries instead of 4096
  // the total falls by 3840 * 1.5 = 5760, from 21504 to 15744.
  EXPECT_EQ(quietly([] { hash_resize(10); }), "hash table memory = 15744 64-bit words.\n");
  ASSERT_NE(trans_ref_w, nullptr);
  // New tables must start out zeroed, overflow entries included, or leftover memory could pass for
  // stored results.
  for (int i = 0; i < hash_table_size + hash_overflow; i++)
    ASSERT_EQ(trans_ref_w[i] | trans_ref_b[i] | trans_ref_x[i], 0u);
  initialize_hash_tables();
  EXPECT_EQ(pawn_hash_table[255], 0u) << "clearing reaches every table";
}

} // namespace
