// session_test.cpp: the program driven through its standard input as a user would drive it,
// each case the smallest input that once went wrong: a crash, a hang, a lost or resurrected
// move, or a wrong text or figure.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "support/tables.h"
#include "ui/pipe_session.h"

namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

class Session : public ::testing::Test {
protected:
  void SetUp() override { dir = fresh_test_dir("quorel_session_"); }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program in the test's folder with the arguments and standard input given;
  // returns its exit status (-1 when it did not exit normally) and leaves its console output
  // in `out`.
  int run(const std::string &args, const std::string &input) {
    write_file(dir / "stdin.txt", input);
    std::string command = "cd '" + dir.string() + "' && timeout 120 '" QUOREL_BINARY "' " + args +
                          " < stdin.txt > stdout.txt 2>&1";
    int status = std::system(command.c_str());
    out = read_file(dir / "stdout.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  fs::path dir;
  std::string out;
};

TEST_F(Session, StatisticsShowTheTrueSpeed) {
  // A search of a second printed nps:1000 whatever its node count.
  ASSERT_EQ(run("", "st 1\ne4\nend\n"), 0) << out;
  std::smatch m;
  std::regex line("time: *([0-9]+)\\.([0-9])s .* n:([0-9]+) .* nps:([0-9]+)");
  ASSERT_TRUE(std::regex_search(out, m, line)) << out;
  long long tenths = std::stoll(m[1]) * 10 + std::stoll(m[2]);
  long long nodes = std::stoll(m[3]), speed = std::stoll(m[4]);
  EXPECT_GT(nodes, 10000);
  EXPECT_EQ(speed, nodes * 10 / (tenths > 0 ? tenths : 1)) << m[0];
}

TEST_F(Session, HashHitRatesArePercentages) {
  // With castling to come the king table is probed for the castled squares too, and its hit
  // rate was taken over two probes an evaluation: it showed 107%.
  ASSERT_EQ(run("", "sd 4\nsetboard r1bqk2r/pppp1ppp/2n2n2/2b1p3/2B1P3/3P1N2/PPP2PPP/RNBQK2R w "
                    "KQkq\ngo\nend\n"),
            0)
      << out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(out, m, std::regex("h:([0-9]+)% ([0-9]+)% ([0-9]+)% "))) << out;
  for (int i = 1; i <= 3; i++) EXPECT_LE(std::stoi(m[i]), 100) << m[0];
}

TEST_F(Session, ReviewListsRootMovesBeforeAnySearch) {
  // The root list's place is set by a search; with none run yet "y" crashed.
  write_file(dir / "game.txt", "1. e4\n");
  ASSERT_EQ(run("", "read game.txt\nreview\ny\nend\n"), 0) << out;
  EXPECT_NE(out.find("produced 20 moves at root\n"), std::string::npos) << out;
  EXPECT_NE(out.find("execution complete.\n"), std::string::npos) << out;
}

TEST_F(Session, ClockTypeStaysForTheRunningSearch) {
  // "time cpu" typed during a search switched its clock: the elapsed time went negative and
  // "st 1" never stopped it.
  PipeSession program(dir, {"st=1", "ponder=off"});
  ASSERT_TRUE(program.started());
  program.type("e4\n");
  ASSERT_NE(program.wait_for("depth   time  value"), std::string::npos) << program.tail();
  program.type("time cpu\n");
  ASSERT_NE(program.wait_for("using cpu time from the next search\n", 10), std::string::npos)
      << program.tail();
  ASSERT_NE(program.wait_for("black(1): ", 10), std::string::npos) << program.tail();
  ASSERT_NE(program.wait_for("time used: "), std::string::npos) << program.tail();
  EXPECT_EQ(program.rest_of_line().find("-"), std::string::npos);
  program.type("end\n");
  EXPECT_EQ(program.finish(), 0) << program.tail();
}

TEST_F(Session, TheGamesOwnFilesAreNotReadAsInput) {
  // Reading the log being written echoed every word into it, and read it on for ever.
  for (const char *command : {"input log.1", "test ./log.1", "read game.1", "input ../"}) {
    std::string line = command;
    if (line == "input ../") line += dir.filename().string() + "/game.1";
    ASSERT_EQ(run("sd=1", "e4\n" + line + "\nend\n"), 0) << line;
    std::string name = line.substr(line.find(' ') + 1);
    EXPECT_NE(out.find(name + " is in use by this game; not read.\n"), std::string::npos)
        << line << "\n" << out;
    EXPECT_LT(fs::file_size(dir / "log.1"), 10000u) << line;
    fs::remove(dir / "log.1");
    fs::remove(dir / "game.1");
  }
}

TEST_F(Session, MovesTakenBackStayBackWhenTheGameIsContinued) {
  // The game file kept the records after the position reached, and "c" replayed them.
  const std::string moves = "ics\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1b5\na7a6\nreset 1\n";
  struct game_case {
    const char *after_reset;
    const char *game_file;
  } cases[] = {
      {"d2d4\nd7d5\n", "        d4        d5 "},
      {"", ""},
  };
  for (const game_case &c : cases) {
    fs::remove(dir / "log.1");
    fs::remove(dir / "game.1");
    ASSERT_EQ(run("", moves + c.after_reset + "end\n"), 0) << out;
    EXPECT_EQ(read_file(dir / "game.1"), c.game_file);
    ASSERT_EQ(run("c", "history\nend\n"), 0) << out;
    size_t listing = out.find("    white       black\n");
    ASSERT_NE(listing, std::string::npos) << out;
    EXPECT_EQ(out.find("Nf3", listing), std::string::npos) << out;
  }
}

TEST_F(Session, ReviewAndAnnotateLeaveTheGameWhereItWas) {
  // "q" in a review, or an annotation range ending early, left the game at that point: the
  // later moves vanished from the history.
  write_file(dir / "game.txt", "1. e4 e5 2. Nf3 Nc6\n");
  for (const char *command : {"review\nn\nq\n", "annotate w 1-1\n"}) {
    ASSERT_EQ(run("sd=1", std::string("read game.txt\n") + command + "history\nend\n"), 0) << out;
    EXPECT_NE(out.find("  1  e4          e5        \n  2  Nf3         Nc6       \n"),
              std::string::npos)
        << command << out;
    fs::remove(dir / "log.1");
    fs::remove(dir / "game.1");
  }
}

} // namespace
