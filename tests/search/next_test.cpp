// next_test.cpp: the order in which each selector hands out a node's moves, stage by stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "movegen/movegen.h"
#include "search/search.h"
#include "support/tables.h"
#include "time/time.h"
#include "ui/ui.h"

namespace {

// Returns the square of a name like "e4".
int sq(const char *name) {
  // Ranks count in eights from a1 = 0, so "e4" gives (4 - 1) * 8 + 4 = 28 and "h8" gives 63. The
  // name is not checked.
  return (name[1] - '1') * 8 + (name[0] - 'a');
}

// Returns a move word from square names.
int mv(const char *from, const char *to, int piece, int captured = 0, int promote = 0) {
  // A capture must name the captured piece. Tests compare whole move words, so the same squares
  // with a different captured or promoted piece make a different move.
  return make_move_word(sq(from), sq(to), piece, captured, promote);
}

// Pairs the stage a selector returned with the move it had put in current_move by then, so one
// comparison checks both the order and the stage.
struct Step {
  int stage, move;
  bool operator==(const Step &o) const { return stage == o.stage && move == o.move; }
};

// Lets gtest print a failed comparison as squares and piece numbers instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const Step &s) {
  return out << "(" << s.stage << ", " << from_square(s.move) << "-" << to_square(s.move) << " p"
             << moved_piece(s.move) << " x" << captured_piece(s.move) << " ="
             << promote_piece(s.move) << ")";
}

// Sets every selector input of a node and restores the shared state afterwards.
class Selection : public ::testing::Test {
protected:
  // Globals the search shares. SetUp overwrites them, so each is kept here and put back by
  // TearDown.
  int saved_null_move_depth = 0, saved_root_alpha = 0, saved_root_value = 0, saved_root_wtm = 0,
      saved_verbosity = 0;
  long long saved_nodes = 0;
  static void SetUpTestSuite() { build_tables(); }
  void SetUp() override {
    saved_null_move_depth = null_move_depth;
    saved_root_alpha = root_alpha;
    saved_root_value = root_value;
    saved_root_wtm = root_wtm;
    saved_verbosity = verbosity_level;
    saved_nodes = nodes_searched;
    // Null moves are switched on, and root_alpha lies far from the -50..50 window most tests pass,
    // so the rule about the root's bound does not block a null move by accident.
    null_move_depth = 1;
    root_alpha = -16384;
    root_value = -16384;
    root_wtm = 1;
    // High enough for the root progress line to be printed. Root tests that want no such output
    // lower it to 5.
    verbosity_level = 9;
    nodes_searched = 0;
    moves_dropped = 0;
    clear_history();
    for (int ply = 0; ply < max_ply; ply++) {
      in_check[ply] = 0;
      hash_moves[ply] = 0;
      // A quiet pawn move as the previous move at every ply: neither a null move nor a capture,
      // both of which would rule out a null move at the next ply.
      current_move[ply] = mv("a2", "a3", pawn);
      first[ply] = last[ply] = nullptr;
    }
    for (int &flag : searched_this_root_move) flag = 0;
  }
  void TearDown() override {
    null_move_depth = saved_null_move_depth;
    root_alpha = saved_root_alpha;
    root_value = saved_root_value;
    root_wtm = saved_root_wtm;
    verbosity_level = saved_verbosity;
    nodes_searched = saved_nodes;
    clear_history();
    for (int ply = 0; ply < max_ply; ply++) {
      in_check[ply] = 0;
      hash_moves[ply] = 0;
      first[ply] = last[ply] = nullptr;
    }
  }
  // Sets up position[ply] and an empty list for it, the selector starting at phase.
  static int node(int ply, const char *fen, int phase, int hash_move = 0) {
    // A FEN that fails to parse gives a negative side. That is recorded as a test failure, but the
    // set-up still runs on.
    int wtm = set_position_from_fen(ply, fen);
    EXPECT_GE(wtm, 0) << fen;
    // Lists start only 20 entries apart, so a long one may run into the next ply's space. This
    // works because a test uses one node at a time.
    first[ply] = last[ply] = move_list + 20 * ply;
    // Clears what an earlier selection at this ply left behind. in_check is not touched here, so a
    // test that needs the flag sets it itself.
    next_status[ply] = NEXT_MOVE{};
    next_status[ply].phase = phase;
    next_status[ply].generated = 0;
    hash_moves[ply] = hash_move;
    return wtm;
  }
  // Calls a selector until it reports no more moves; at most limit calls.
  template <typename F> static std::vector<Step> run(int ply, F selector, int limit = 1000) {
    std::vector<Step> steps;
    // The size is tested before the selector is called, so a selector that never returns 0 stops
    // at the limit. current_move must be read straight after each call because the next call
    // overwrites it.
    for (int stage; steps.size() < static_cast<size_t>(limit) && (stage = selector()) != 0;)
      steps.push_back({stage, current_move[ply]});
    return steps;
  }
  // Returns every pseudo-legal move of position[ply], each once.
  static std::vector<int> all_moves(int ply, int wtm) {
    // One static buffer serves every call, so the moves are copied into a vector before returning.
    // Sorting makes the result comparable with moves_of.
    static int moves[most_generated];
    BITBOARD own = wtm ? position[ply].w_occupied : position[ply].b_occupied;
    // The target set is every square not held by the mover's own pieces, so captures and quiet
    // moves come out of the same call.
    int *end = generate_moves_to(ply, wtm, ~own, 1, moves);
    std::vector<int> list(moves, end);
    std::sort(list.begin(), list.end());
    return list;
  }
  // Duplicates are kept on purpose: a move handed out twice makes the list longer than all_moves
  // and the comparison fails.
  static std::vector<int> moves_of(const std::vector<Step> &steps) {
    std::vector<int> list;
    for (const Step &s : steps) list.push_back(s.move);
    std::sort(list.begin(), list.end());
    return list;
  }
};

// White: Kh1, Nc3, Pf3; black: Kh8, Nb5, Ne4, Pd5, Pe6, Ph3. The white knight is attacked;
// e4 and b5 win a knight (320), d5 loses the knight for a pawn (-220); g2 is attacked.
const char *knight_fen = "7k/8/4p3/1n1p4/4n3/2N2P1p/8/7K w - -";
// Of these four captures only nxd5 is a losing one. The tests expect it among the remaining moves,
// not in the capture stage (3).
const int nxe4 = mv("c3", "e4", knight, knight), nxb5 = mv("c3", "b5", knight, knight),
          nxd5 = mv("c3", "d5", knight, pawn), fxe4 = mv("f3", "e4", pawn, knight);
const int nb1 = mv("c3", "b1", knight), nd1 = mv("c3", "d1", knight), na2 = mv("c3", "a2", knight),
          ne2 = mv("c3", "e2", knight), na4 = mv("c3", "a4", knight), kg1 = mv("h1", "g1", king),
          kg2 = mv("h1", "g2", king), kh2 = mv("h1", "h2", king), f4 = mv("f3", "f4", pawn);

// Expects the hash move at stage 2, good captures at 3, moves with a history score at 6 and the
// rest at 8. A move given at an early stage must not return later: with ne2 as the hash move, it
// is gone from stage 8.
TEST_F(Selection, NextMoveStages) {
  struct Case {
    const char *name;
    int hash_move;
    bool history;
    std::vector<Step> expected;
  };
  const Case cases[] = {
      {"quiet hash move, history",
       ne2,
       true,
       {{2, ne2},
        {3, nxe4},
        {3, nxb5},
        {3, fxe4},
        {6, na4},
        {6, kg1},
        {6, f4},
        {6, nxd5},
        {8, nb1},
        {8, nd1},
        {8, na2},
        {8, kh2},
        {8, kg2}}},
      {"capture as hash move, history",
       nxb5,
       true,
       {{2, nxb5},
        {3, nxe4},
        {3, fxe4},
        {6, na4},
        {6, kg1},
        {6, f4},
        {6, nxd5},
        {8, nb1},
        {8, nd1},
        {8, na2},
        {8, ne2},
        {8, kh2},
        {8, kg2}}},
      {"no hash move, no history",
       0,
       false,
       {{3, nxe4},
        {3, nxb5},
        {3, fxe4},
        {8, nb1},
        {8, nd1},
        {8, na2},
        {8, ne2},
        {8, na4},
        {8, kg1},
        {8, kh2},
        {8, f4},
        {8, nxd5},
        {8, kg2}}},
      {"a null move from the table is not taken",
       null_move,
       false,
       {{3, nxe4},
        {3, nxb5},
        {3, fxe4},
        {8, nb1},
        {8, nd1},
        {8, na2},
        {8, ne2},
        {8, na4},
        {8, kg1},
        {8, kh2},
        {8, f4},
        {8, nxd5},
        {8, kg2}}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    clear_history();
    if (c.history) {
      // The index is the low 12 bits of the move word. na4 (100) leads stage 6 and nxd5 (10) ends
      // it. kg1 and f4 tie at 50 and keep their list order, in which kg1 stands first. With 1000
      // in the wrong table, kh2 must stay in stage 8.
      history_w[na4 & 4095] = 100;
      history_w[kg1 & 4095] = 50;
      history_w[f4 & 4095] = 50;
      history_w[nxd5 & 4095] = 10;
      history_b[kh2 & 4095] = 1000; // the other side's scores play no part
    }
    // Selection starts at the null-move stage, but White has a single knight besides pawns, too
    // little material for a null move, so the first step is already the hash move or a capture.
    int wtm = node(2, knight_fen, NULL_MOVE, c.hash_move);
    std::vector<Step> steps = run(2, [&] { return next_move(3, 2, wtm, -50, 50); });
    EXPECT_EQ(steps, c.expected);
    EXPECT_EQ(moves_of(steps), all_moves(2, wtm)) << "every move once";
    EXPECT_EQ(next_move(3, 2, wtm, -50, 50), 0) << "and no more afterwards";
  }
}

// No white knight stands on b1 here, so the hash move cannot be played. Selection has to report
// it, go on with the captures and still give every real move once.
TEST_F(Selection, BadHashMoveIsReportedAndSkipped) {
  int wtm = node(2, knight_fen, HASH_MOVE, mv("b1", "c3", knight));
  testing::internal::CaptureStdout();
  std::vector<Step> steps = run(2, [&] { return next_move(3, 2, wtm, -50, 50); });
  std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("bad move from hash table, ply=2\n"), std::string::npos) << out;
  // Fatal on purpose, since front() on an empty vector is undefined.
  ASSERT_FALSE(steps.empty());
  EXPECT_EQ(steps.front(), (Step{3, nxe4}));
  EXPECT_EQ(moves_of(steps), all_moves(2, wtm));
}

// White: Kg1, Ra1, Ne5, Pb6; black: Kh8, Nd7, Ph5 and on g4 a knight (an equal trade) or a
// pawn (a losing capture). Ng6, Nf7 and Ra8 give check; b7 is a safe passed-pawn push.
const char *equal_trade_fen = "7k/3n4/1P6/4N2p/6n1/8/8/R5K1 w - -";
const char *passer_fen = "7k/3n4/1P6/4N2p/6p1/8/8/R5K1 w - -";
const int nxd7 = mv("e5", "d7", knight, knight), ng6 = mv("e5", "g6", knight),
          nf7 = mv("e5", "f7", knight), ra8 = mv("a1", "a8", rook), b7 = mv("b6", "b7", pawn);

// Taking on g4 wins a knight and loses one to the h5 pawn: 320 - 320 = 0. next_move still gives it
// at stage 3, while next_capture gives only nxd7, which gains material.
TEST_F(Selection, EqualTradesInTheMainSearchOnly) {
  int wtm = node(2, equal_trade_fen, NULL_MOVE);
  std::vector<Step> main_steps = run(2, [&] { return next_move(1, 2, wtm, -50, 50); });
  ASSERT_GE(main_steps.size(), 2u);
  EXPECT_EQ(main_steps[0], (Step{3, nxd7}));
  EXPECT_EQ(main_steps[1], (Step{3, mv("e5", "g4", knight, knight)}));
  EXPECT_EQ(moves_of(main_steps), all_moves(2, wtm));

  // next_capture has no hash stage that would already have played the move, so nxd7 must appear
  // even when it is the hash move.
  for (int hash_move : {0, nxd7}) {
    SCOPED_TRACE(hash_move ? "the hash move is not removed" : "no hash move");
    wtm = node(5, equal_trade_fen, CAPTURE_MOVES, hash_move);
    EXPECT_EQ(run(5, [&] { return next_capture(5, wtm); }), (std::vector<Step>{{3, nxd7}}));
    EXPECT_EQ(next_capture(5, wtm), 0);
  }
}

// The same order as stage 3 of next_move: the sort has to be stable, or moves with equal keys
// would change places.
TEST_F(Selection, NextCaptureKeepsEqualKeysInGenerationOrder) {
  int wtm = node(4, knight_fen, CAPTURE_MOVES);
  EXPECT_EQ(run(4, [&] { return next_capture(4, wtm); }),
            (std::vector<Step>{{3, nxe4}, {3, nxb5}, {3, fxe4}}));
}

// Stages are hash move (2), winning captures (3), checks (5) and passed-pawn pushes (7). Checks
// are tried only if the side to move has been checking on the way here. Nxg4 never appears, as it
// gives a knight for a pawn: 100 - 320 = -220.
TEST_F(Selection, NextExtensionStages) {
  struct Case {
    const char *name;
    // root_side decides whose checks the flags mean. With White at the root (1), a flag at ply 2
    // says Black was in check there, so White gave it. With Black at the root, the same flag is a
    // check by Black and does not count for White at ply 5.
    int depth, root_side, hash_move;
    // Plies whose in_check flag is set. At depth -2 the flag at ply 4, the one just before the
    // node, is needed as well as the one at ply 2.
    std::vector<int> checked_plies;
    std::vector<Step> expected;
  };
  const std::vector<Step> with_checks = {{3, nxd7}, {5, ng6}, {5, nf7}, {5, ra8}, {7, b7}};
  const std::vector<Step> without_checks = {{3, nxd7}, {7, b7}};
  const Case cases[] = {
      {"the checks test passes", -1, 1, 0, {2}, with_checks},
      {"no check given on the way: pushes only", -1, 1, 0, {}, without_checks},
      {"checks of the other side do not count", -1, 0, 0, {2}, without_checks},
      {"quiet checking hash move",
       -1,
       1,
       ng6,
       {2},
       {{2, ng6}, {3, nxd7}, {5, nf7}, {5, ra8}, {7, b7}}},
      {"capture as hash move",
       -1,
       1,
       nxd7,
       {2},
       {{2, nxd7}, {5, ng6}, {5, nf7}, {5, ra8}, {7, b7}}},
      {"two plies past the horizon, no check just given", -2, 1, 0, {2}, without_checks},
      {"two plies past the horizon, check just given", -2, 1, 0, {2, 4}, with_checks},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Flags from the previous case would otherwise still count as checks given on the way.
    for (int ply = 0; ply < max_ply; ply++) in_check[ply] = 0;
    for (int ply : c.checked_plies) in_check[ply] = 1;
    root_wtm = c.root_side;
    int wtm = node(5, passer_fen, HASH_MOVE, c.hash_move);
    EXPECT_EQ(run(5, [&] { return next_extension(5, wtm, c.depth); }), c.expected);
    EXPECT_EQ(next_extension(5, wtm, c.depth), 0);
  }
}

// White: Ke1, Nb1, Ra4, Pa3, Pc2, in check from the bishop b4, which a black pawn defends.
const char *check_fen = "7k/8/8/p7/Rb6/P7/2P5/1N2K3 w - -";
// Kd2 is left out because the bishop attacks that square. The moves to d2 and c3 block the line
// b4-c3-d2-e1.
const int rxb4 = mv("a4", "b4", rook, bishop), axb4 = mv("a3", "b4", pawn, bishop),
          kd1 = mv("e1", "d1", king), kf1 = mv("e1", "f1", king), ke2 = mv("e1", "e2", king),
          kf2 = mv("e1", "f2", king), nd2 = mv("b1", "d2", knight), nc3 = mv("b1", "c3", knight),
          c3 = mv("c2", "c3", pawn);

// Captures of the checker come at stage 3, rxb4 included although the a5 pawn can take the rook
// back. King moves and blocks follow at 8, unless a history score lifts one to 6. Starting at the
// null-move stage must give the same list, as a side in check cannot pass.
TEST_F(Selection, EvasionStages) {
  const std::vector<Step> plain = {{3, rxb4}, {3, axb4}, {8, kd1}, {8, kf1}, {8, ke2},
                                   {8, kf2},  {8, nd2},  {8, nc3}, {8, c3}};
  const std::vector<Step> ordered = {{2, nd2}, {3, rxb4}, {3, axb4}, {6, ke2}, {8, kd1},
                                     {8, kf1}, {8, kf2},  {8, nc3},  {8, c3}};
  for (int start : {NULL_MOVE, HASH_MOVE}) {
    SCOPED_TRACE(start);
    clear_history();
    int wtm = node(2, check_fen, start);
    EXPECT_EQ(run(2, [&] { return next_evasion(3, 2, wtm); }), plain);

    history_w[ke2 & 4095] = 5;
    wtm = node(2, check_fen, start, nd2);
    EXPECT_EQ(run(2, [&] { return next_evasion(3, 2, wtm); }), ordered);

    // The history score for ke2 is still in place, so next_move must give exactly the list
    // next_evasion just gave. The flag is what sends it there.
    in_check[2] = 1;
    wtm = node(2, check_fen, start, nd2);
    EXPECT_EQ(run(2, [&] { return next_move(3, 2, wtm, -50, 50); }), ordered)
        << "next_move hands a node in check to next_evasion";
    in_check[2] = 0;
  }
}

// The result is the set of squares strictly between checker and king. It is empty for a knight,
// for an adjacent checker and for a double check, where a single block cannot help.
TEST_F(Selection, InterposeSquares) {
  auto squares = [](std::initializer_list<const char *> names) {
    BITBOARD set = 0;
    for (const char *n : names) set |= set_mask[sq(n)];
    return set;
  };
  struct Case {
    const char *fen;
    // direction is the square step from the checker towards the king, 0 for a knight. From b4 (25)
    // to e1 (4) it is -7: 25, 18 (c3), 11 (d2), 4.
    int checkers, direction;
    const char *king, *checker;
    BITBOARD expected;
  };
  const Case cases[] = {
      {check_fen, 1, -7, "e1", "b4", squares({"c3", "d2"})},
      {"4r2k/8/8/8/8/8/8/4K3 w - -", 1, -8, "e1", "e8",
       squares({"e2", "e3", "e4", "e5", "e6", "e7"})},
      {"7k/8/8/8/8/8/8/r3K3 w - -", 1, 1, "e1", "a1", squares({"b1", "c1", "d1"})},
      {"7k/8/8/8/7b/8/8/4K3 w - -", 1, -9, "e1", "h4", squares({"g3", "f2"})},
      {"k7/8/8/8/8/8/8/7Q b - -", 1, 7, "a8", "h1", squares({"b7", "c6", "d5", "e4", "f3", "g2"})},
      {"7k/8/8/8/8/3n4/8/4K3 w - -", 1, 0, "e1", "d3", 0},
      {"7k/8/8/8/8/8/3q4/4K3 w - -", 1, -7, "e1", "d2", 0},
      {"4r2k/8/8/8/8/3n4/8/4K3 w - -", 2, 0, "e1", "d3", 0},
      {"4r2k/8/8/8/8/3n4/8/4K3 w - -", 1, -8, "e1", "e8", 0}, // a knight checks as well
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.fen);
    int wtm = set_position_from_fen(3, c.fen);
    EXPECT_EQ(
        next_evasion_interpose_squares(3, wtm, c.checkers, c.direction, sq(c.king), sq(c.checker)),
        c.expected);
  }
}

// Most rows change one thing from the first, where a null move is allowed, so a failing name
// points at the condition that broke.
TEST_F(Selection, NullMoveConditions) {
  const char *start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
  const char *check = "rnb1kbnr/pppp1ppp/8/4p3/7q/5P2/PPPPP1PP/RNBQKBNR w KQkq -";
  struct Case {
    const char *name, *fen;
    // previous is the move made at ply - 1 and enabled goes into null_move_depth. flagged_check
    // sets in_check apart from the position: the last row has a real check with the flag at 0, and
    // a null move must still be refused.
    int ply, depth, enabled, previous, alpha, beta, flagged_check;
    bool null_expected;
  };
  const int quiet = mv("e7", "e5", pawn), capture = mv("d5", "e4", pawn, pawn);
  // Even plies compare -beta with root_alpha (-16384) and odd plies compare alpha, so the same
  // bound is tested from both sides. In the material rows bishop 3, queen 9 and rook 5 make 17,
  // too few; another knight makes 20, enough. Either side being short is sufficient to refuse.
  const Case cases[] = {
      {"all conditions hold", start, 2, 2, 1, quiet, -50, 50, 0, true},
      {"switched off", start, 2, 2, 0, quiet, -50, 50, 0, false},
      {"depth 1", start, 2, 1, 1, quiet, -50, 50, 0, false},
      {"after a null move", start, 2, 2, 1, null_move, -50, 50, 0, false},
      {"after a capture", start, 2, 2, 1, capture, -50, 50, 0, false},
      {"even ply, -beta is the root's alpha", start, 2, 2, 1, quiet, -50, 16384, 0, false},
      {"odd ply, alpha is the root's alpha", start, 3, 2, 1, quiet, -16384, 50, 0, false},
      {"odd ply, another alpha", start, 3, 2, 1, quiet, -50, 50, 0, true},
      {"17 points of white pieces", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/2BQK2R w - -", 2, 2, 1,
       quiet, -50, 50, 0, false},
      {"20 points of white pieces", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/1NBQK2R w - -", 2, 2, 1,
       quiet, -50, 50, 0, true},
      {"17 points of black pieces", "2bqk2r/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - -", 2, 2, 1,
       quiet, -50, 50, 0, false},
      {"in check, flagged", check, 2, 2, 1, quiet, -50, 50, 1, false},
      {"in check beyond the extension plies", check, 2, 2, 1, quiet, -50, 50, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    null_move_depth = c.enabled;
    current_move[c.ply - 1] = c.previous;
    in_check[c.ply] = c.flagged_check;
    int wtm = node(c.ply, c.fen, NULL_MOVE);
    int stage = next_move(c.depth, c.ply, wtm, c.alpha, c.beta);
    EXPECT_EQ(stage == NULL_MOVE, c.null_expected);
    // EXPECT_EQ does not stop the test, so these checks run only when a null move was really
    // given. The second call shows that the stage moves on after it.
    if (stage == NULL_MOVE) {
      EXPECT_EQ(current_move[c.ply], null_move);
      EXPECT_NE(next_move(c.depth, c.ply, wtm, c.alpha, c.beta), NULL_MOVE) << "only once";
    }
    in_check[c.ply] = 0;
  }
}

// Promotions belong to the capture stage although nothing is taken, with the queen first. They
// must not come back among the remaining moves at stage 8, where only the king's moves are left.
TEST_F(Selection, PromotionsAreHandedOutOnce) {
  int wtm = node(2, "7k/P7/8/8/8/8/8/6K1 w - -", NULL_MOVE);
  std::vector<Step> expected = {{3, mv("a7", "a8", pawn, 0, queen)},
                                {3, mv("a7", "a8", pawn, 0, rook)},
                                {3, mv("a7", "a8", pawn, 0, bishop)},
                                {3, mv("a7", "a8", pawn, 0, knight)},
                                {8, mv("g1", "f1", king)},
                                {8, mv("g1", "h1", king)},
                                {8, mv("g1", "f2", king)},
                                {8, mv("g1", "g2", king)},
                                {8, mv("g1", "h2", king)}};
  std::vector<Step> steps = run(2, [&] { return next_move(1, 2, wtm, -50, 50); });
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(moves_of(steps), all_moves(2, wtm));
}

// Checks completeness, not order: in positions with castling, en passant rights, pins or
// promotions, the selector's moves must equal the generator's output.
TEST_F(Selection, EveryMoveOnceInOrdinaryPositions) {
  const char *fens[] = {
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R b KQkq -",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ -",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - -",
  };
  for (const char *fen : fens) {
    SCOPED_TRACE(fen);
    clear_history();
    // Every seventh entry gets a score from 0 to 12 (index 7 gets 7, 14 gets 1, 91 gets 0), so
    // some moves go through the history stage and others do not.
    for (int i = 0; i < 4096; i += 7) history_w[i] = history_b[i] = i % 13;
    int wtm = node(2, fen, NULL_MOVE);
    std::vector<int> expected = all_moves(2, wtm);
    ASSERT_FALSE(expected.empty());
    // Set after node, which clears the hash move. Taking it from the generated list guarantees
    // that it can be played here.
    hash_moves[2] = expected[expected.size() / 2];
    std::vector<Step> steps = run(2, [&] { return next_move(1, 2, wtm, -50, 50); });
    EXPECT_EQ(moves_of(steps), expected);
    // The counter is zeroed only in SetUp, so it covers all positions tried so far.
    EXPECT_EQ(moves_dropped, 0);
  }
}

TEST_F(Selection, RootMovesInListOrder) {
  const int moves[4] = {mv("e2", "e4", pawn), mv("d2", "d4", pawn), mv("g1", "f3", knight),
                        mv("c2", "c4", pawn)};
  ASSERT_EQ(set_position_from_fen(1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), 1);
  verbosity_level = 5;
  // Rebuilds the root list at the start of move_list and restarts selection. Flag i belongs to
  // move i of that list; the selector changes the flags, so each run needs fresh ones.
  auto root = [&](std::initializer_list<int> flags) {
    std::copy(moves, moves + 4, move_list);
    first[1] = move_list;
    last[1] = move_list + 4;
    int i = 0;
    for (int f : flags) searched_this_root_move[i++] = f;
    next_status[1] = NEXT_MOVE{};
    next_status[1].phase = ROOT_MOVES;
    return run(1, [] { return next_move(5, 1, 1, root_alpha, 16384); });
  };
  root_value = 10; // the first move raised the root's bound
  EXPECT_EQ(root({0, 0, 0, 0}),
            (std::vector<Step>{{9, moves[0]}, {9, moves[1]}, {9, moves[2]}, {9, moves[3]}}));
  // The selector itself marks a root move as searched when it hands it out.
  for (int i = 0; i < 4; i++) EXPECT_EQ(searched_this_root_move[i], 1);
  EXPECT_EQ(root({0, 1, 0, 1}), (std::vector<Step>{{9, moves[0]}, {9, moves[2]}}))
      << "a re-search: the first move again, then those not yet searched";
  // Equal values mean the first move has not beaten the bound, so the selector stops after it
  // instead of offering the other three.
  root_value = root_alpha;
  EXPECT_EQ(root({0, 0, 0, 0}), (std::vector<Step>{{9, moves[0]}}))
      << "a first move that did not raise the bound ends the iteration";
}

TEST_F(Selection, RootProgressLine) {
  ASSERT_EQ(set_position_from_fen(1, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"), 1);
  const int moves[2] = {mv("e2", "e4", pawn), mv("g1", "f3", knight)};
  std::copy(moves, moves + 2, move_list);
  first[1] = move_list;
  last[1] = move_list + 2;
  next_status[1] = NEXT_MOVE{};
  next_status[1].phase = ROOT_MOVES;
  root_value = 10;
  // The fixture does not save these four, so the test keeps them and restores them before its
  // final check.
  int saved_type = time_type, saved_start = start_time, saved_depth = iteration_depth,
      saved_noise = noise_level;
  // Times are in tenths of a second: 0 - (-127) = 127, printed as 12.7s. The node count of 501
  // lies just above noise_level, which lets the line through.
  time_type = 2;     // a clock that reads 0
  start_time = -127; // 12.7 s ago
  iteration_depth = 5;
  noise_level = 500;
  nodes_searched = 501;
  testing::internal::CaptureStdout();
  EXPECT_EQ(next_move(5, 1, 1, root_alpha, 16384), ROOT_MOVES);
  // The second root move is handed out at the lower verbosity and must print nothing, so the
  // expected text holds only the line for e4, move 1 of 2.
  verbosity_level = 5;
  EXPECT_EQ(next_move(5, 1, 1, root_alpha, 16384), ROOT_MOVES);
  std::string out = testing::internal::GetCapturedStdout();
  time_type = saved_type, start_time = saved_start, iteration_depth = saved_depth;
  noise_level = saved_noise;
  EXPECT_EQ(out, "                5    12.7s    1/2    e4      \r");
}

// Each selector knows only its own stages, so a number that is valid in one may be unknown in
// another: stage 7 belongs to next_extension but not to next_evasion. An unknown stage must print
// the message and end the selection with 0.
TEST_F(Selection, UnknownStagesAreReported) {
  struct Case {
    const char *name;
    int phase;
    // A plain function pointer is enough because the lambdas capture nothing; ply, depth and
    // window are fixed inside them.
    int (*select)(int wtm);
    const char *message;
  };
  const Case cases[] = {
      {"normal", 4, [](int wtm) { return next_move(3, 2, wtm, -50, 50); },
       "oops!  next_status.phase is bad! [normal 4]\n"},
      {"normal, root stage away from the root", ROOT_MOVES,
       [](int wtm) { return next_move(3, 2, wtm, -50, 50); },
       "oops!  next_status.phase is bad! [normal 9]\n"},
      {"evasion", 7, [](int wtm) { return next_evasion(3, 2, wtm); },
       "oops!  next_status.phase is bad! [evasion 7]\n"},
      {"extension", 1, [](int wtm) { return next_extension(2, wtm, -1); },
       "oops!  next_status.phase is bad! [extension 1]\n"},
      {"capture", 2, [](int wtm) { return next_capture(2, wtm); },
       "oops!  next_status.phase is bad! [capture 2]\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    int wtm = node(2, knight_fen, c.phase);
    testing::internal::CaptureStdout();
    EXPECT_EQ(c.select(wtm), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message);
    next_status[2].phase = NO_MORE_MOVES;
    EXPECT_EQ(c.select(wtm), 0) << "a search's stop is quiet";
  }
}

// The list of a node never runs past the end of move_list, and a node beyond the last ply
// gets no moves at all.
TEST_F(Selection, ListsStayInsideTheirArrays) {
  int wtm = node(2, knight_fen, NULL_MOVE);
  // Leaves room for five moves while the position has 13, so some must be dropped and counted,
  // with last stopping exactly at the end of the array.
  first[2] = last[2] = move_list + move_list_size - 5;
  std::vector<Step> steps = run(2, [&] { return next_move(3, 2, wtm, -50, 50); });
  EXPECT_LE(steps.size(), 5u);
  EXPECT_EQ(last[2], move_list + move_list_size);
  EXPECT_GT(moves_dropped, 0);

  wtm = node(2, check_fen, HASH_MOVE);
  // No room at all: the other selectors have to report no moves rather than write past the array.
  first[2] = last[2] = move_list + move_list_size;
  EXPECT_TRUE(run(2, [&] { return next_evasion(3, 2, wtm); }).empty());
  wtm = node(2, passer_fen, HASH_MOVE);
  first[2] = last[2] = move_list + move_list_size;
  EXPECT_TRUE(run(2, [&] { return next_extension(2, wtm, -1); }).empty());
  wtm = node(2, knight_fen, CAPTURE_MOVES);
  first[2] = last[2] = move_list + move_list_size;
  EXPECT_TRUE(run(2, [&] { return next_capture(2, wtm); }).empty());

  int many[400];
  // Adding i makes 400 different words. They need not be real moves, because append_moves and
  // sort_moves only store and order them.
  for (int i = 0; i < 400; i++) many[i] = mv("a2", "a3", pawn) + i;
  first[3] = last[3] = move_list + 100;
  // The full lists above have already raised the counter, and the next check needs the exact
  // number for this call.
  moves_dropped = 0;
  append_moves(3, many, many + 400, 0);
  EXPECT_EQ(last[3], first[3] + node_list_size) << "a node's list holds at most its keys";
  EXPECT_EQ(moves_dropped, 400 - node_list_size);
  // Keys rise with the index, so sorting from high to low must bring the last keyed move to the
  // front. The smallest key is 0 and count_keys is asked for 0, so the full count shows that the
  // bound itself is included.
  for (int i = 0; i < node_list_size; i++) sort_value[i] = i;
  last[3] = first[3] + 350; // a longer list built elsewhere: only its keyed part is sorted
  sort_moves(3);
  EXPECT_EQ(first[3][0], many[node_list_size - 1]);
  EXPECT_EQ(count_keys(3, 0), node_list_size);

  // The last usable ply must still give every move. Plies from max_ply up, and 0 or below, must
  // give none; the root is ply 1.
  wtm = node(max_ply - 1, knight_fen, NULL_MOVE);
  EXPECT_EQ(run(max_ply - 1, [&] { return next_move(3, max_ply - 1, wtm, -50, 50); }).size(),
            all_moves(max_ply - 1, wtm).size());
  for (int ply : {max_ply, max_ply + 10, 0, -1}) {
    EXPECT_EQ(next_move(3, ply, 1, -50, 50), 0);
    EXPECT_EQ(next_evasion(3, ply, 1), 0);
    EXPECT_EQ(next_extension(ply, 1, -1), 0);
    EXPECT_EQ(next_capture(ply, 1), 0);
  }
}

} // namespace
