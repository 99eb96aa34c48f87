// strong_test.cpp: the strong search: zugzwang positions the null-move guards keep right,
// repetitions (on the line and in the game) and the fifty-move rule scored as draws.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "book/book.h"
#include "evaluate/evaluate.h"
#include "make/make.h"
#include "search/search.h"
#include "strong/internal.h"
#include "strong/strong.h"
#include "support/tables.h"
#include "time/time.h"
#include "ui/ui.h"

namespace {

constexpr int mate_score_floor = 16284; // scores above are mates

class Strong : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    build_tables();
    allocate_hash_tables();
  }
  void SetUp() override {
    // The search's rules are checked here, not the weights of the embedded network.
    setenv("QUOREL_STRONG_OFF", "network", 1);
    verbosity_level = 0;
    book_file = nullptr;
    thinking = pondering = 0;
    search_depth = 0;
    move_number = 30;
    last_irreversible_move = -1;
    search_kind = search_strong;
    strong::null_move_guards = true;
    std::memset(&principal_variation, 0, sizeof(principal_variation));
  }
  void TearDown() override {
    unsetenv("QUOREL_STRONG_OFF");
    search_kind = search_classic;
    strong::null_move_guards = true;
    last_irreversible_move = -1;
    verbosity_level = 9;
    search_depth = 0;
    move_number = 1;
  }
  // Sets up the position with an empty game history; returns the side to move.
  int setup(const char *fen) {
    int side = set_position_from_fen(1, fen);
    EXPECT_GE(side, 0) << fen;
    position[0] = position[1];
    last_irreversible_move = -1;
    return side;
  }
  // Makes the game's history since its last irreversible move: the keys given (oldest first),
  // then position[1]. Even entries of the list hold positions with black to move, odd ones
  // white to move; a leading placeholder keeps that parity.
  void set_history(int side, const std::vector<uint64_t> &keys) {
    int at = 0;
    if (static_cast<int>(keys.size()) % 2 != side) repetition_list[at++] = 0;
    for (uint64_t key : keys) repetition_list[at++] = key;
    repetition_list[at] = position[1].hash_key;
    last_irreversible_move = at;
  }
  // Made-up keys of positions that never occur, n of them.
  static std::vector<uint64_t> other_positions(int n) {
    std::vector<uint64_t> keys;
    for (int i = 1; i <= n; i++) keys.push_back(0x9e3779b97f4a7c15ULL * i);
    return keys;
  }
  // Searches position[1] to a fixed depth from fresh tables; returns the score.
  int search_to(int side, int depth) {
    initialize_hash_tables();
    strong_reset();
    // The root list puts the last search's best move first: start without one.
    std::memset(&principal_variation, 0, sizeof(principal_variation));
    largest_positional_score = 200;
    search_depth = depth;
    return iterate(side);
  }
  static std::string best_move() { return coordinate_text_of(principal_variation[1].path[1]); }
};

// Each position is won only through a zugzwang; the first three have kings and pawns alone,
// where a null move would let the side in zugzwang pass. Checked with a reference engine.
TEST_F(Strong, ZugzwangPositionsTheNullMoveGuardsKeepRight) {
  struct Case {
    const char *fen;
    int depth;
    const char *moves; // the winning moves, any of them
    int least;         // the score must be at least this
    bool pawns_only;   // a null move with king and pawns alone gets it wrong
  } cases[] = {
      // Kc7 shoulders the king off; Kc6 lets it back to b8.
      {"k7/8/1K6/1P6/8/8/8/8 w - -", 8, "b6c7", 500, true},
      // Kc3 gains the opposition and the pawn queens: a mate. Since the evaluation drives a bare
      // king to the edge, even a careless null move finds this mate, so only the guarded search
      // is checked here.
      {"8/8/8/8/8/1k6/1p6/1K6 b - -", 10, "b3c3", mate_score_floor, false},
      // Kd6 or Kf6: the pawn is escorted home; Kd5 lets the king in front.
      {"4k3/8/4K3/4P3/8/8/8/8 w - -", 8, "e6d6 e6f6", 500, true},
      // Kh6: black to move must give ground (a well-known null-move test).
      {"1q1k4/2Rr4/8/2Q3K1/8/8/8/8 w - -", 10, "g5h6", 200, false},
  };
  for (const Case &c : cases) {
    int side = setup(c.fen);
    int score = search_to(side, c.depth);
    EXPECT_NE(std::string(c.moves).find(best_move()), std::string::npos) << c.fen;
    EXPECT_GE(score, c.least) << c.fen;
    if (!c.pawns_only) continue;
    strong::null_move_guards = false;
    side = setup(c.fen);
    score = search_to(side, c.depth);
    strong::null_move_guards = true;
    EXPECT_LT(score, c.least) << "the careless null move should fail here: " << c.fen;
  }
}

// White, a queen and two rooks down, draws by checking on e8 and h5 for ever: the line
// repeats its own positions and scores as a draw (30 against the searching side).
TEST_F(Strong, PerpetualCheckOnTheLineIsADraw) {
  int side = setup("6k1/6p1/8/8/8/1rr5/q5PP/4Q2K w - -");
  EXPECT_EQ(search_to(side, 9), -30);
  EXPECT_EQ(best_move(), "e1e8");
}

// A move into a position the game has already seen scores as a draw, so a winning side
// chooses another winning move.
TEST_F(Strong, PositionOfTheGameRepeatedIsADraw) {
  const char *fen = "8/8/8/3k4/8/8/1Q6/4K3 w - -";
  int side = setup(fen);
  int alone = search_to(side, 6);
  ASSERT_GT(alone, 500);
  int first_choice = principal_variation[1].path[1];
  make_move(1, first_choice, side);
  uint64_t after_it = position[2].hash_key;
  // The game: the position after that move, two other half-moves, then this one.
  side = setup(fen);
  std::vector<uint64_t> keys = {after_it};
  for (uint64_t k : other_positions(2)) keys.push_back(k);
  set_history(side, keys);
  int score = search_to(side, 6);
  EXPECT_GT(score, 500);
  EXPECT_FALSE(same_move(principal_variation[1].path[1], first_choice));
  // The same keys as older than the last irreversible move count for nothing.
  side = setup(fen);
  EXPECT_EQ(search_to(side, 6), alone);
  EXPECT_TRUE(same_move(principal_variation[1].path[1], first_choice));
}

// After 99 reversible half-moves any quiet move draws; a mate on the hundredth stands.
TEST_F(Strong, FiftyMoveRule) {
  struct Case {
    const char *fen;
    int halfmoves, depth, score;
  } cases[] = {
      {"8/8/8/4k3/8/8/8/R3K3 w - -", 99, 5, -30},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 99, 3, 16382},
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - -", 98, 3, 16382},
  };
  for (const Case &c : cases) {
    // The count comes from the FEN's half-move field.
    std::string fen = std::string(c.fen) + " " + std::to_string(c.halfmoves) + " 80";
    int side = setup(fen.c_str());
    EXPECT_EQ(position[1].fifty_moves, c.halfmoves);
    EXPECT_EQ(search_to(side, c.depth), c.score) << fen;
  }
  // Without the history the rook ending is simply won.
  int side = setup(cases[0].fen);
  EXPECT_GT(search_to(side, 5), 400);
}

// The command (and command-line word) chooses the search by name; a wrong name changes nothing.
TEST_F(Strong, SearchCommandChoosesByName) {
  struct Case {
    const char *word;
    int kind;
  } cases[] = {{"search=classic", search_classic}, {"search=strong", search_strong},
               {"search=fast", search_strong},     {"search=", search_strong},
               {"search=classic", search_classic}, {"search=Strong", search_classic}};
  ::testing::internal::CaptureStdout();
  for (const Case &c : cases) {
    EXPECT_EQ(option(c.word), 1) << c.word;
    EXPECT_EQ(search_kind, c.kind) << c.word;
  }
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("search: \"fast\" is not a search"), std::string::npos) << out;
  // Refused while the program thinks: the running search is not changed under it.
  thinking = 1;
  EXPECT_EQ(option("search=strong"), 2);
  thinking = 0;
  EXPECT_EQ(search_kind, search_classic);
}

}  // namespace

// The table is there before the first search when the strong search is chosen (a protocol's
// first timed move must not spend its time allocating it), and only then: the classic search
// never holds it.
TEST_F(Strong, TableReadyBeforeTheFirstSearchOnlyWhenChosen) {
  const int kept = log_hash_table_size;
  ::testing::internal::CaptureStdout();
  search_kind = search_classic;
  hash_resize(kept + 1);
  EXPECT_EQ(strong::table_entries(), 0u);
  search_kind = search_strong;
  hash_resize(kept + 2);
  EXPECT_EQ(strong::table_entries(), static_cast<uint64_t>(hash_table_size));
  initialize_hash_tables(); // the same size: emptied, kept
  EXPECT_EQ(strong::table_entries(), static_cast<uint64_t>(hash_table_size));
  hash_resize(kept);
  EXPECT_EQ(strong::table_entries(), static_cast<uint64_t>(hash_table_size));
  ::testing::internal::GetCapturedStdout();
}
