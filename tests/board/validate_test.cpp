// validate_test.cpp: the consistency check passes sound records and reports each fault exactly.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <unistd.h>

#include "board/board.h"
#include "make/record_check.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace {

// Damages single fields of a sound position record and compares what validate_position() prints
// with the expected text, byte for byte or by its ERROR lines. A failed validation ends the
// process, so each call runs in a death-test child, which inherits the record prepared by the
// parent and hands its output back through temporary files. The expected board pictures come from
// the program's own display functions, captured in the parent. SetUp() restores the global
// verbosity and log settings before each test.
class ValidatePosition : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
  void SetUp() override {
    verbosity_level = 9;
    log_file = nullptr;
  }
};

std::string slurp(const std::string &path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs body with the standard output sent to a file; returns what it printed.
std::string capture_stdout(const std::function<void()> &body) {
  char name[] = "/tmp/quorel_validate_out_XXXXXX";
  int fd = mkstemp(name);
  // Text already buffered must go to the real output before descriptor 1 is switched, or it would
  // end up in the captured file.
  fflush(stdout);
  int saved = dup(1);
  dup2(fd, 1);
  body();
  // The body's text may still sit in the stdio buffer; it has to reach the file before descriptor
  // 1 points back to the old output.
  fflush(stdout);
  dup2(saved, 1);
  close(saved);
  close(fd);
  std::string text = slurp(name);
  unlink(name);
  return text;
}

// Runs validate_position(ply, move) in a child that must exit with status 1; returns its
// console output, and the log's text in *logged when that is given.
std::string failing_report(int ply, int move, std::string *logged = nullptr) {
  char console[] = "/tmp/quorel_validate_console_XXXXXX", log[] = "/tmp/quorel_validate_log_XXXXXX";
  int console_fd = mkstemp(console), log_fd = mkstemp(log);
  close(log_fd);
  // The redirection and the opening of the log happen in the child only, so the parent's output
  // and log_file stay as they were. Both files are read after the child has ended, when its exit
  // has flushed the stdio buffers. The empty pattern accepts any error output.
  EXPECT_EXIT(
      {
        dup2(console_fd, 1);
        if (logged) log_file = fopen(log, "w");
        validate_position(ply, move);
      },
      ::testing::ExitedWithCode(1), "");
  close(console_fd);
  std::string text = slurp(console);
  if (logged) *logged = slurp(log);
  unlink(console);
  unlink(log);
  return text;
}

// Returns the ERROR lines of a report, in order.
std::string error_lines(const std::string &report) {
  // Only lines that start with ERROR are kept, which drops the bitboard pictures and the verdict.
  // A message printed with a leading newline still counts, as that newline only makes an empty
  // line before it.
  std::istringstream in(report);
  std::string line, result;
  while (std::getline(in, line))
    if (line.rfind("ERROR", 0) == 0) result += line + "\n";
  return result;
}

// The printed verdict lines for a move.
std::string verdict_lines(int ply, int move) {
  char text[200];
  snprintf(text, sizeof(text),
           "ply=%d\nmove causing the above error:\npiece=%d,from=%d,to=%d,captured=%d,promote=%d\n",
           ply, moved_piece(move), from_square(move), to_square(move), captured_piece(move),
           promote_piece(move));
  return text;
}

// The verdict as the console shows it: its lines, then the board.
std::string verdict(int ply, int move, const position_entry &record) {
  return verdict_lines(ply, move) + capture_stdout([&] { display_chess_board(stdout, record); });
}

TEST_F(ValidatePosition, SoundRecordsPassSilently) {
  // A child is used here too, so that a failed validation fails this test without ending the whole
  // test program. The final text and status 0 are reached only if every call returned. Commas in
  // the statement must stay inside parentheses, or the macro would split it into more arguments.
  EXPECT_EXIT(
      {
        initialize_chess_board(&position[0]);
        validate_position(0, 0);
        for (const char *fen :
             {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq -",
              "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N b - -", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - -"}) {
          int wtm = load_fen(1, fen);
          walk_legal_tree(1, wtm, 2, [](int ply, int) { validate_position(ply, 0); });
        }
        fprintf(stderr, "all sound");
        exit(0);
      },
      ::testing::ExitedWithCode(0), "all sound");
}

TEST_F(ValidatePosition, PawnWrittenOnAnEmptySquareOfTheBoardArray) {
  initialize_chess_board(&position[0]);
  position[0].board[28] = 1; // e4, in no bitboard
  // The move is never made; it is only passed on to be named in the verdict.
  int move = make_move_word(12, 28, pawn, 0, 0);
  std::string logged;
  std::string report = failing_report(0, move, &logged);
  // The stored keys were not touched, yet both are reported: the expected keys follow the board
  // array, which now has an extra pawn.
  std::string lines = "ERROR!  board[28]=1, should be 0\nERROR!  hash_key is bad.\n"
                      "ERROR!  pawn_hash_key is bad.\n";
  EXPECT_EQ(report, lines + verdict(0, move, position[0]));
  // The log gets every printed line and the board.
  std::string board = capture_stdout([] { display_chess_board(stdout, position[0]); });
  EXPECT_EQ(logged, lines + verdict_lines(0, move) + board);
}

TEST_F(ValidatePosition, StaleFromAttacksEntry) {
  initialize_chess_board(&position[2]);
  BITBOARD good = position[2].from_attacks[21];
  position[2].from_attacks[21] |= set_mask[0]; // f3 "attacked" by the rook on a1
  int move = make_move_word(6, 21, knight, 0, 0);
  // The expected set is drawn first and the stored one second; swapping them would break the
  // comparison.
  std::string pictures = capture_stdout([&] { display_2_bit_boards(good, good | set_mask[0]); });
  EXPECT_EQ(failing_report(2, move),
            "\nERROR!  from.attacks bad, position=21\n" + pictures + verdict(2, move, position[2]));
}

TEST_F(ValidatePosition, EachFaultHasItsMessage) {
  // One fault can give several messages, because some fields are checked against others. Adding e4
  // (28) to the queen's to_attacks[3] makes that entry wrong, and also from_attacks[28], whose
  // expected set now contains d1 while the stored one is empty. A king changed to a queen on e8
  // (60) upsets hash_key but not pawn_hash_key.
  struct Case {
    const char *name;
    std::function<void(position_entry &)> spoil;
    const char *errors;
  } cases[] = {
      {"white occupied", [](position_entry &p) { p.w_occupied &= clear_mask[12]; },
       "ERROR white occupied squares is bad!\n"},
      {"black occupied", [](position_entry &p) { p.b_occupied |= set_mask[30]; },
       "ERROR black occupied squares is bad!\n"},
      {"bishops_queens", [](position_entry &p) { p.bishops_queens &= clear_mask[2]; },
       "ERROR bishops_queens is bad!\n"},
      {"rooks_queens", [](position_entry &p) { p.rooks_queens |= set_mask[1]; },
       "ERROR rooks_queens is bad!\n"},
      {"material", [](position_entry &p) { p.material_evaluation = 1; },
       "ERROR  material_evaluation is wrong, good=0, bad=1\n"},
      {"white pieces", [](position_entry &p) { p.white_pieces = 30; },
       "ERROR  white_pieces is wrong, good=31, bad=30\n"},
      {"black pieces", [](position_entry &p) { p.black_pieces = 40; },
       "ERROR  black_pieces is wrong, good=31, bad=40\n"},
      {"board", [](position_entry &p) { p.board[60] = -5; },
       "ERROR!  board[60]=-5, should be -6\nERROR!  hash_key is bad.\n"},
      {"pawn gone from board", [](position_entry &p) { p.board[12] = 0; },
       "ERROR!  board[12]=0, should be 1\nERROR!  hash_key is bad.\n"
       "ERROR!  pawn_hash_key is bad.\n"},
      {"hash key", [](position_entry &p) { p.hash_key ^= 1; }, "ERROR!  hash_key is bad.\n"},
      {"to_attacks", [](position_entry &p) { p.to_attacks[3] |= set_mask[28]; },
       "ERROR!  to.attacks bad, position=3\nERROR!  from.attacks bad, position=28\n"},
      {"two pieces", [](position_entry &p) { p.w_knight |= set_mask[57]; },
       "ERROR two pieces on same square\n"},
  };
  for (const Case &c : cases) {
    // The record is rebuilt for each case, so faults do not add up.
    initialize_chess_board(&position[4]);
    c.spoil(position[4]);
    std::string errors = error_lines(failing_report(4, 0));
    // A white knight put on b8 (57), where a black one stands, may cause further messages, so here
    // the expected line only has to be among them.
    if (std::string(c.name) == "two pieces") {
      EXPECT_NE(errors.find(c.errors), std::string::npos) << c.name << ":\n" << errors;
    } else {
      EXPECT_EQ(errors, c.errors) << c.name;
    }
  }
}

} // namespace
