// test_suite_test.cpp: the "test" command on suites of positions, and the converter that turns
// EPD positions into the suite form.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "book/book.h"
#include "make/make.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace {

namespace fs = std::filesystem;

const fs::path suites = fs::path(QUOREL_TEST_DATA) / "suites";
const fs::path converter = fs::path(QUOREL_BINARY).parent_path() / "epd2test";

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fresh folder to run the program and the converter in.
class Suite : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fresh_test_dir("quorel_suite_");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs a program in the folder with the standard input given; returns its exit status (-1
  // when it did not exit normally) and leaves its standard output in `out` and its error
  // output in `errors`.
  int run(const fs::path &program, const std::string &args, const std::string &input) {
    write_file(dir / "stdin.txt", input);
    std::string command = "cd '" + dir.string() + "' && timeout 300 '" + program.string() + "' " +
                          args + " < stdin.txt > stdout.txt 2> stderr.txt";
    int status = std::system(command.c_str());
    out = read_file(dir / "stdout.txt");
    errors = read_file(dir / "stderr.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::string out, errors;
};

TEST_F(Suite, ConverterWritesProblemsFromEpdRecords) {
  const std::string epd =
      "# a comment, and a blank line\n"
      "\n"
      "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1 bm Ra8#; id \"counters; and a semicolon\";\n"
      "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - bm 0-0 O-O-O; id \"castling\";\r\n"
      "4k3/8/8/3pP3/8/8/8/4K3 w - d6 bm exd6 Ke2!; c0 \"no id\";\n"
      "4k3/8/4p3/3p4/8/8/8/3QK3 w - - am Qxd5 Qxd6; id \"avoid\";\n"
      "4k3/8/8/8/8/8/8/4K3 w - - id \"nothing to judge by\";\n"
      "8/8/8/8/8/8/8/8 w - - bm e4; id \"no kings\";\n"
      "4k3/8/8/8/8/8/8/4K2R w K - bm Rh8+; am Kd1; id \"both kinds\";\n"
      "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 bm e5 c5; id \"start\";\n";
  write_file(dir / "in.epd", epd);
  EXPECT_EQ(run(converter, "in.epd", ""), 1) << errors;
  EXPECT_EQ(out, "title counters; and a semicolon\n"
                 "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w\n"
                 "solution Ra8+\n"
                 "title castling\n"
                 "setboard r3k2r/8/8/8/8/8/8/R3K2R w KQkq\n"
                 "solution o-o o-o-o\n"
                 "title position 3\n"
                 "setboard 4k3/8/8/3pP3/8/8/8/4K3 w d6\n"
                 "solution ed Ke2\n"
                 "title avoid\n"
                 "setboard 4k3/8/4p3/3p4/8/8/8/3QK3 w\n"
                 "solution Qxd5?\n"
                 "title both kinds\n"
                 "setboard 4k3/8/8/8/8/8/8/4K2R w K\n"
                 "solution Rh8+\n"
                 "title start\n"
                 "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq\n"
                 "solution e5 c5\n"
                 "end\n");
  EXPECT_EQ(errors, "epd2test: line 6: am Qxd6 is no legal move; left out\n"
                    "epd2test: line 7: no bm or am move to judge by; skipped\n"
                    "epd2test: line 8: bad position (each side must have exactly one king); "
                    "skipped\n"
                    "epd2test: line 9: both bm and am given; a test problem has one kind, the bm "
                    "moves are kept\n"
                    "epd2test: 6 problems written, 2 records skipped\n");
  // From the standard input, every record usable: status 0.
  EXPECT_EQ(run(converter, "", "4k3/8/8/3q4/8/2N5/8/4K3 w - - bm Nxd5;\n"), 0) << errors;
  EXPECT_EQ(out, "title position 1\nsetboard 4k3/8/8/3q4/8/2N5/8/4K3 w\nsolution Nxd5\nend\n");
  EXPECT_EQ(run(converter, "missing.epd", ""), 2);
}

TEST_F(Suite, ConverterRefusesAFolder) {
  // A folder read as an empty file: "0 problems written" and success.
  fs::create_directories(dir / "folder.epd");
  EXPECT_EQ(run(converter, "folder.epd", ""), 2);
  EXPECT_EQ(errors, "epd2test: folder.epd is a folder, not an EPD file\n");
  EXPECT_EQ(out, "");
}

TEST_F(Suite, ExampleSuiteIsTheConvertedExampleEpd) {
  std::string quoted = (suites / "example.epd").string();
  quoted.insert(0, 1, '\'');
  quoted += '\'';
  ASSERT_EQ(run(converter, quoted, ""), 0) << errors;
  EXPECT_EQ(out, read_file(suites / "example.txt"));
}

// The "test" command run in the program itself, in a fresh folder, at a fixed depth of 2.
class TestCommand : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    build_tables();
    allocate_hash_tables();
  }
  void SetUp() override {
    saved_dir = fs::current_path();
    dir = fresh_test_dir("quorel_test_command_");
    fs::current_path(dir);
    saved_history = history_file;
    saved_log = log_file;
    history_file = tmpfile();
    log_file = nullptr;
    book_file = nullptr;
    book_file_size = 0;
    input_stream = stdin;
    search_depth = 2;
    initialize_hash_tables();
    initialize_chess_board(&position[0]);
    wtm = 1;
    move_number = 1;
  }
  void TearDown() override {
    if (book_file) fclose(book_file);
    book_file = nullptr;
    book_file_size = 0;
    fclose(history_file);
    history_file = saved_history;
    log_file = saved_log;
    input_stream = stdin;
    search_depth = 0;
    initialize_chess_board(&position[0]);
    wtm = 1;
    move_number = 1;
    fs::current_path(saved_dir);
    fs::remove_all(dir);
  }

  // Runs "test" on a suite of that text; returns the console output.
  static std::string run_suite(const std::string &text) {
    write_file("suite.txt", text);
    ::testing::internal::CaptureStdout();
    option("test=suite.txt");
    return ::testing::internal::GetCapturedStdout();
  }

  // The verdicts of a suite's output in order: true for "correct".
  static std::vector<bool> verdicts(const std::string &out) {
    const std::string mark = "----------------------> solution ";
    std::vector<bool> found;
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
      found.push_back(out.compare(at + mark.size(), 8, "correct.") == 0);
    return found;
  }

  // The summary that ends a suite's output.
  static std::string summary(int right, int wrong, int right_percent, int wrong_percent) {
    char text[400];
    snprintf(text, sizeof(text),
             "\n\n\ntest results summary:\n\n"
             "total positions searched..........%4d\n"
             "number right......................%4d\n"
             "number wrong......................%4d\n"
             "percentage right..................%4d\n"
             "percentage wrong..................%4d\n",
             right + wrong, right, wrong, right_percent, wrong_percent);
    return text;
  }

  static bool ends_with(const std::string &text, const std::string &end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
  }

  fs::path saved_dir, dir;
  FILE *saved_history = nullptr, *saved_log = nullptr;
};

// White wins the black queen with the rook; the knight on g1 has other moves.
const char *queen_hangs = "setboard 4k3/8/8/3q4/8/8/8/3RK1N1 w\n";
// Nf3+ forks the black king and queen.
const char *knight_fork = "setboard 8/8/8/8/7k/8/3q4/K5N1 w\n";
// Ra8 mates.
const char *back_rank = "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w\n";

TEST_F(TestCommand, SummaryCountsAndPercentages) {
  struct suite_case {
    std::string text;
    std::vector<bool> verdicts;
    std::string summary;
  } cases[] = {
      {std::string("title one\n") + back_rank + "solution Ra8\nend\n",
       {true},
       summary(1, 0, 100, 0)},
      {std::string("title mate\n") + back_rank + "solution Ra8\ntitle queen\n" + queen_hangs +
           "solution Rxd5\ntitle a wrong one\n" + queen_hangs + "solution Kf2\nend\n",
       {true, true, false},
       summary(2, 1, 66, 33)},
      // The end of the file ends the suite as "end" does; words outside the four are skipped.
      {std::string("a comment\ntitle\n") + queen_hangs + "solution Kf2\nnot a problem\n",
       {false},
       summary(0, 1, 0, 100)},
      {"end\ntitle after the end\nsolution e4\n", {}, summary(0, 0, 0, 0)},
  };
  for (const suite_case &c : cases) {
    std::string out = run_suite(c.text);
    EXPECT_EQ(verdicts(out), c.verdicts) << c.text;
    EXPECT_TRUE(ends_with(out, c.summary)) << c.text << out;
  }
  // Every title gets its banner, with the rest of its line (the blank after "title" too);
  // the game file is not written.
  std::string out = run_suite(std::string("title a title\n") + back_rank + "solution Ra8\n");
  EXPECT_NE(out.find("=======================================================\n"
                     "!   a title                                           !\n"
                     "=======================================================\n"),
            std::string::npos)
      << out;
  fflush(history_file);
  EXPECT_EQ(ftell(history_file), 0L);
  EXPECT_EQ(input_stream, stdin);
}

TEST_F(TestCommand, SolutionMarksDecideForTheWholeLine) {
  // In each position the program plays the one good move (Rxd5, Nf3+, Ra8).
  struct mark_case {
    const char *position;
    const char *solution;
    bool correct;
  } cases[] = {
      {queen_hangs, "Nf3?", true},       // a move to avoid that is not played
      {knight_fork, "Nf3?", false},      // a move to avoid that is played
      {queen_hangs, "Rxd5!", true},      // a move to find
      {queen_hangs, "Nf3 Rxd5", true},   // either of two
      {queen_hangs, "Nf3 Kf2", false},   // neither of two
      {queen_hangs, "Rxd5 Nf3?", false}, // the last mark makes both moves to avoid
      {queen_hangs, "Rxd5? Nf3!", true}, // ... or both moves to find
      {queen_hangs, "Kf2? Kd1", true},   // a later move without a mark keeps "?"
      {back_rank, "Ra8+", true},         // a check mark is part of the move text
      {queen_hangs, "Zz9 e9", false},    // no move parsed: nothing can be found
      {queen_hangs, "Zz9?", true},       // ... and nothing is played that must be avoided
  };
  for (const mark_case &c : cases) {
    std::string out = run_suite(std::string(c.position) + "solution " + c.solution + "\n");
    EXPECT_EQ(verdicts(out), std::vector<bool>{c.correct}) << c.solution << "\n" << out;
  }
  // Solutions are numbered as they are read; one that does not parse keeps its number.
  std::string out = run_suite(std::string(queen_hangs) + "solution Kf2 Zz9 Rxd5\n");
  EXPECT_NE(out.find("solution 1. Kf2 2. Zz9 illegal move.\n2. Rxd5 \n"), std::string::npos) << out;
  // Without "setboard" the game position is searched.
  initialize_chess_board(&position[0]);
  out = run_suite("title start\nsolution a3 a4 b3 b4 c3 c4 d3 d4 e3 e4 f3 f4 g3 g4 h3 h4 Na3 "
                  "Nc3 Nf3 Nh3\n");
  EXPECT_EQ(verdicts(out), std::vector<bool>{true}) << out;
}

TEST_F(TestCommand, LongSolutionLinesAreJudgedWhole) {
  // Every legal move but the winning one, each many times, before it: far more than ten
  // solution moves, the one that counts last of all.
  std::string others;
  for (const char *move :
       {"Ke2", "Kf2", "Kf1", "Ne2", "Nf3", "Nh3", "Rd2", "Rd3", "Rd4", "Rc1", "Rb1", "Ra1"})
    others += std::string(move) + " ";
  std::string many;
  for (int i = 0; i < 30; i++) many += others;
  struct long_case {
    std::string solution;
    bool correct;
  } cases[] = {
      {many + "Rxd5", true},
      {many, false},
      {many + "Rxd5?", false},
      {many + std::string(3000, 'x') + " Rxd5", false}, // past the longest line read
  };
  for (const long_case &c : cases) {
    std::string out = run_suite(std::string(queen_hangs) + "solution " + c.solution + "\nend\n");
    EXPECT_EQ(verdicts(out), std::vector<bool>{c.correct}) << c.solution.substr(0, 60);
  }
  std::string out = run_suite(std::string(queen_hangs) + "solution " + many + "Rxd5\n");
  EXPECT_NE(out.find("360. Ra1 361. Rxd5 \n"), std::string::npos);
}

TEST_F(TestCommand, ExampleSuiteRunsEveryProblem) {
  std::string text = read_file(suites / "example.txt");
  ASSERT_FALSE(text.empty());
  std::string out = run_suite(text);
  std::vector<bool> found = verdicts(out);
  ASSERT_EQ(found.size(), 6u) << out;
  int right = 0;
  for (bool correct : found) right += correct;
  EXPECT_TRUE(ends_with(out, summary(right, 6 - right, 100 * right / 6, 100 * (6 - right) / 6)));
  EXPECT_EQ(out.find("illegal move."), std::string::npos) << "every solution parses";
}

TEST_F(TestCommand, BookIsOffForTheSuiteAndAfterIt) {
  // A book whose only move in the position is Kf2, which the search never plays.
  std::string header = queen_hangs;
  int side = set_position_from_fen(1, header.substr(9, header.size() - 10) + " - -");
  ASSERT_EQ(side, 1);
  int kf2 = input_move("Kf2", 1, side, 1);
  ASSERT_NE(kf2, 0);
  make_move(1, kf2, side);
  BOOK_POSITION bucket[book_bucket_records] = {};
  bucket[0] = BOOK_POSITION{book_key(2, side), static_cast<uint32_t>(book_value_offset),
                            static_cast<uint32_t>(book_always)};
  std::string bytes(book_header_bytes + book_bucket_bytes, '\0');
  bytes[0] = 1;
  encode_book_bucket(bucket, reinterpret_cast<unsigned char *>(&bytes[book_header_bytes]));
  write_file("book.bin", bytes);
  open_book_file();
  ASSERT_NE(book_file, nullptr);

  std::string out = run_suite(std::string(queen_hangs) + "solution Rxd5\n");
  EXPECT_EQ(verdicts(out), std::vector<bool>{true}) << out;
  // The book stays off after the suite; "book on" opens it again, and the program then
  // plays its move in the same position.
  EXPECT_EQ(book_file, nullptr);
  FILE *words = tmpfile();
  fputs("on\n", words);
  rewind(words);
  FILE *saved_input = input_stream;
  input_stream = words;
  ::testing::internal::CaptureStdout();
  book_up();
  ::testing::internal::GetCapturedStdout();
  input_stream = saved_input;
  fclose(words);
  ASSERT_NE(book_file, nullptr);
  EXPECT_EQ(book_file_size, 1);
  position[1] = position[0];
  ::testing::internal::CaptureStdout();
  iterate(wtm);
  ::testing::internal::GetCapturedStdout();
  EXPECT_TRUE(same_move(principal_variation[1].path[1], kf2));
}

} // namespace
