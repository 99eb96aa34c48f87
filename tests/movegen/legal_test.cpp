// legal_test.cpp: stored move words accepted or rejected, with the console report.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "movegen/fixtures.h"
#include "movegen/movegen.h"
#include "movegen/walk.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace {

// Both castlings, en passant d6, a pawn on the third rank, a knight in front of the f-pawn.
const char *const open_game = "r3k2r/pppq1ppp/2n5/3pP3/8/2P2N2/PP3PPP/R3K2R w KQkq d6";

struct legal_case {
  const char *fen;
  int move;
  int expected; // 1 when the word can be made
};

const legal_case cases[] = {
    // Words the generator writes in the open game.
    {open_game, move_word("e5", "d6", pawn, pawn), 1},
    {open_game, move_word("e1", "g1", king), 1},
    {open_game, move_word("e1", "c1", king), 1},
    {open_game, move_word("f3", "g5", knight), 1},
    {open_game, move_word("f3", "d4", knight), 1},
    {open_game, move_word("a2", "a4", pawn), 1},
    {open_game, move_word("a2", "a3", pawn), 1},
    {open_game, move_word("c3", "c4", pawn), 1},
    {open_game, move_word("e5", "e6", pawn), 1},
    {open_game, move_word("a1", "d1", rook), 1},
    // Wrong piece, wrong colour, wrong captured piece, unreachable or own-occupied squares.
    {open_game, move_word("f3", "g5", bishop), 0},
    {open_game, move_word("d7", "d6", queen), 0},
    {open_game, move_word("f3", "d4", knight, bishop), 0},
    {open_game, move_word("a1", "a3", rook), 0},
    {open_game, move_word("a1", "a2", rook, pawn), 0},
    {open_game, move_word("e1", "f2", king), 0},
    // Pawn words that would move a pawn where no pawn goes.
    {open_game, move_word("e5", "d6", pawn), 0},             // en passant without the capture
    {open_game, move_word("e5", "f6", pawn), 0},             // diagonal onto an empty square
    {open_game, move_word("e5", "f6", pawn, pawn), 0},       // en passant onto the wrong square
    {open_game, move_word("a2", "b4", pawn), 0},             // no pawn step at all
    {open_game, move_word("e5", "e4", pawn), 0},             // backwards
    {open_game, move_word("c3", "c5", pawn), 0},             // two squares from the third rank
    {open_game, move_word("f2", "f4", pawn), 0},             // two squares over a piece
    {open_game, move_word("f2", "f3", pawn), 0},             // onto a piece
    {open_game, move_word("a2", "a3", pawn, 0, queen), 0},   // promotion before the last rank
    {open_game, move_word("f3", "g5", knight, 0, queen), 0}, // promotion of a knight
    // Castling words that would break the record or the rules.
    {open_game, move_word("e1", "g1", king, rook), 0},
    {open_game, move_word("a1", "c1", king), 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - -", move_word("e1", "g1", king), 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w - -", move_word("e1", "c1", king), 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w Q -", move_word("e1", "g1", king), 0},
    {"r3k2r/8/8/8/8/8/8/R3K2R w K -", move_word("e1", "c1", king), 0},
    {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQ -", move_word("e1", "g1", king), 0},
    {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQ -", move_word("e1", "c1", king), 0},
    {"r3k2r/8/8/8/8/8/8/R2QK2R w KQ -", move_word("e1", "c1", king), 0},
    {"r3k2r/8/8/8/8/8/8/R3KB1R w KQ -", move_word("e1", "g1", king), 0},
    {"4k3/8/8/8/8/8/8/4K1R1 w K -", move_word("e1", "g1", king), 0},
    {"4k3/8/8/8/8/8/8/R4K2 w Q -", move_word("f1", "d1", king), 0},
    {"5r1k/8/8/8/8/8/8/4K2R w K -", move_word("e1", "g1", king), 0},
    {"4r2k/8/8/8/8/8/8/4K2R w K -", move_word("e1", "g1", king), 0},
    {"1r5k/8/8/8/8/8/8/R3K3 w Q -", move_word("e1", "c1", king), 1},
    {"3r3k/8/8/8/8/8/8/R3K3 w Q -", move_word("e1", "c1", king), 0},
    // Pushes by the book: free, blocked, onto a piece.
    {"4k3/8/8/8/8/8/4P3/4K3 w - -", move_word("e2", "e4", pawn), 1},
    {"4k3/8/8/8/8/4n3/4P3/4K3 w - -", move_word("e2", "e4", pawn), 0},
    {"4k3/8/8/8/4n3/8/4P3/4K3 w - -", move_word("e2", "e4", pawn), 0},
    {"4k3/8/8/8/4n3/8/4P3/4K3 w - -", move_word("e2", "e4", pawn, knight), 0},
    // Promotions.
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "a8", pawn, 0, queen), 1},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "a8", pawn, 0, knight), 1},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "b8", pawn, knight, rook), 1},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "a8", pawn), 0},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "a8", pawn, 0, king), 0},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "a8", pawn, 0, pawn), 0},
    {"1n2k3/P7/8/8/8/8/8/4K3 w - -", move_word("a7", "b8", pawn, knight), 0},
    // Captured piece named right and wrong; a king is never captured.
    {"4k3/8/8/3n4/8/4N3/8/4K3 w - -", move_word("e3", "d5", knight, knight), 1},
    {"4k3/8/8/3n4/8/4N3/8/4K3 w - -", move_word("e3", "d5", knight, bishop), 0},
    {"4k3/8/8/8/8/8/8/4RK2 w - -", move_word("e1", "e8", rook, king), 0},
    // The null move, and a null move word carrying other fields.
    {open_game, make_move_word(0, 0, null_piece, 0, 0), 1},
    {open_game, move_word("e2", "e4", null_piece), 0},
};

class LegalMove : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// Runs every row, as given and colour-flipped; an accepted word prints nothing, a rejected one
// prints the report.
TEST_F(LegalMove, AnswersOfTheTable) {
  for (const legal_case &c : cases) {
    for (int flipped = 0; flipped < 2; flipped++) {
      std::string fen = flipped ? flip_fen(c.fen) : c.fen;
      int move = flipped ? flip_move(c.move) : c.move;
      char text[16];
      snprintf(text, sizeof text, " move=%x", move);
      SCOPED_TRACE(fen + text);
      int wtm = set_position_from_fen(2, fen);
      ASSERT_GE(wtm, 0);
      testing::internal::CaptureStdout();
      int answer = legal_move(2, wtm, move);
      std::string output = testing::internal::GetCapturedStdout();
      EXPECT_EQ(answer, c.expected);
      if (c.expected)
        EXPECT_EQ(output, "");
      else
        EXPECT_EQ(output.rfind("\nbad move:", 0), 0u) << output;
    }
  }
}

// Returns what display_chess_board prints for position[ply].
std::string board_picture(int ply) {
  testing::internal::CaptureStdout();
  display_chess_board(stdout, position[ply]);
  fflush(stdout);
  return testing::internal::GetCapturedStdout();
}

TEST_F(LegalMove, ReportOfARejectedCastling) {
  int wtm = set_position_from_fen(2, "r3k2r/8/8/8/8/8/8/R3K2R w Q -");
  testing::internal::CaptureStdout();
  EXPECT_EQ(legal_move(2, wtm, move_word("e1", "g1", king)), 0);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "\nbad move:  piece=6, from=4, to=6, captured=0, promote=0\nmove=6184\n" +
                        board_picture(2));
}

TEST_F(LegalMove, ReportOfAMissingPiece) {
  int wtm = set_position_from_fen(2, open_game);
  testing::internal::CaptureStdout();
  EXPECT_EQ(legal_move(2, wtm, move_word("e2", "e4", empty)), 0);
  std::string output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(output, "got a bad moving piece here\n\nbad move:  piece=0, from=12, to=28, "
                    "captured=0, promote=0\nmove=70c\n" +
                        board_picture(2));
}

TEST_F(LegalMove, ReportGoesToTheConsoleOnly) {
  FILE *log = tmpfile();
  ASSERT_NE(log, nullptr);
  FILE *saved = log_file;
  log_file = log;
  int wtm = set_position_from_fen(2, open_game);
  testing::internal::CaptureStdout();
  EXPECT_EQ(legal_move(2, wtm, move_word("f3", "g5", bishop)), 0);
  EXPECT_NE(testing::internal::GetCapturedStdout(), "");
  log_file = saved;
  EXPECT_EQ(ftell(log), 0L);
  fclose(log);
}

// Sends the standard output to /dev/null while it lives.
class quiet_stdout {
public:
  quiet_stdout() {
    fflush(stdout);
    saved_ = dup(1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
  }
  ~quiet_stdout() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
  }

private:
  int saved_;
};

// In every position reached, every generated move is accepted; and in every sixteenth position
// (each rejection prints a report) a word generated in one of the two positions visited before,
// as a hash collision would bring it, is accepted exactly when the generator writes the same
// move here.
TEST_F(LegalMove, AcceptsExactlyTheGeneratedMoves) {
  std::vector<int> earlier[2];
  int accepted_foreign = 0, rejected_foreign = 0, failures = 0, visited = 0;
  visit_reference_positions([&](int ply, int wtm) {
    bool foreign = visited++ % 16 == 0;
    int moves[max_moves_per_position];
    int count = pseudo_legal_moves(ply, wtm, moves);
    std::vector<int> here;
    for (int i = 0; i < count; i++) here.push_back(moves[i] & 0x1fffff);
    std::sort(here.begin(), here.end());
    std::vector<int> wrong;
    {
      quiet_stdout quiet;
      for (int i = 0; i < count; i++)
        if (!legal_move(ply, wtm, moves[i])) wrong.push_back(moves[i]);
      for (const std::vector<int> &list : earlier) {
        if (!foreign) break;
        for (int move : list) {
          int answer = legal_move(ply, wtm, move);
          bool generated = std::binary_search(here.begin(), here.end(), move);
          (answer ? accepted_foreign : rejected_foreign)++;
          if (answer != generated) wrong.push_back(move);
        }
      }
    }
    for (int move : wrong)
      if (failures++ < 10)
        ADD_FAILURE() << "legal_move wrong about move=" << std::hex << move << std::dec
                      << " at ply " << ply << (wtm ? ", white" : ", black") << " to move";
    earlier[0] = std::move(earlier[1]);
    earlier[1] = here;
  });
  EXPECT_EQ(failures, 0);
  printf("%d words from other positions accepted, %d rejected\n", accepted_foreign,
         rejected_foreign);
  EXPECT_GT(accepted_foreign, 100000);
  EXPECT_GT(rejected_foreign, 100000);
}

} // namespace
