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
  // A game file with a record that does not replay is not cut: nothing of it is lost.
  write_file(dir / "game.1", "        e4       Ke2        d5 ");
  ASSERT_EQ(run("c", "end\n"), 0) << out;
  EXPECT_NE(out.find("ERROR!  move Ke2 is illegal"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "game.1"), "        e4       Ke2        d5 ");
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

TEST_F(Session, ReplaysStartFromTheSetUpPosition) {
  // After setboard the record replayed from the start position: the moves were illegal there.
  const std::string set_up = "setboard 4k3/8/8/8/8/8/8/R3K2R w KQ - 0 5\no-o\n";
  for (const char *command : {"reset 6\n", "review\nn\nn\n", "annotate=w\n", ""}) {
    fs::remove(dir / "log.1");
    fs::remove(dir / "game.1");
    ASSERT_EQ(run("sd=1", set_up + command + "history\nend\n"), 0) << out;
    EXPECT_EQ(out.find("illegal"), std::string::npos) << command << out;
    EXPECT_NE(out.find("    white       black\n  5  o-o"), std::string::npos) << command << out;
    // Continued, the game goes on from the set-up position with its moves.
    ASSERT_EQ(run("c", "history\nend\n"), 0) << out;
    EXPECT_EQ(out.find("illegal"), std::string::npos) << command << out;
    EXPECT_NE(out.find("    white       black\n  5  o-o"), std::string::npos) << command << out;
  }
  // A saved game text names its set-up position, and reads back from it.
  ASSERT_EQ(run("sd=1", set_up + "savegame saved.txt\nnew\nread saved.txt\nhistory\nend\n"), 0);
  EXPECT_NE(read_file(dir / "saved.txt").find("[FEN \"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 5\"]\n5. o-o "),
            std::string::npos)
      << read_file(dir / "saved.txt");
  EXPECT_NE(out.rfind("    white       black\n  5  o-o"), std::string::npos) << out;
  EXPECT_EQ(out.find("illegal"), std::string::npos) << out;
}

TEST_F(Session, TheProgramsMateIsAnnounced) {
  // Its own mate went by unannounced: the move, and then the opponent's prompt.
  ASSERT_EQ(run("sd=2", "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\ngo\nend\n"), 0) << out;
  EXPECT_NE(out.find("white(1): Ra8+\n"), std::string::npos) << out;
  EXPECT_NE(out.find("checkmate\n", out.find("white(1): Ra8+\n")), std::string::npos) << out;
  EXPECT_NE(read_file(dir / "log.1").find("checkmate\n"), std::string::npos);
}

TEST_F(Session, TheOwnClockFormIsANumberAlone) {
  // "time 60 30" set the program's clock to 0 s and then played 30 as a move.
  ASSERT_EQ(run("", "time 60 30\nclock\ntime 30000 x\nclock\ntime 30000\nclock\nend\n"), 0);
  EXPECT_NE(out.find("60 moves/30 minutes primary time control\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("illegal move"), std::string::npos) << out;
  EXPECT_NE(out.find("usage:  time "), std::string::npos) << out;
  EXPECT_NE(out.find("time remaining on clock is  30:00.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("time remaining on clock is   5:00.\n"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "game.1"), "");
}

TEST_F(Session, HelpPausesOnlyAtATerminal) {
  // From a pipe the pause took one character of the next line: "help bo" became "elp bo".
  ASSERT_EQ(run("", "help s\nhelp bo\nhelp time\nend\n"), 0) << out;
  EXPECT_EQ(out.find("more..."), std::string::npos) << out;
  EXPECT_EQ(out.find("verbosity set"), std::string::npos) << out;
  EXPECT_NE(out.find("time controls the chess clock."), std::string::npos) << out;
}

TEST_F(Session, BookTextNamesAreTakenWhole) {
  // A name past 63 characters was cut, and so named another file.
  std::string folder(100, 'b');
  fs::create_directories(dir / folder);
  write_file(dir / folder / "book.txt", "[first line]\ne4 e5\nend\n");
  std::string name = folder + "/book.txt";
  ASSERT_EQ(run("", "book create " + name + "\n1\nend\n"), 0) << out;
  EXPECT_EQ(out.find("does not exist"), std::string::npos) << out;
  EXPECT_TRUE(fs::exists(dir / "book.bin")) << out;
  // One longer than savegame and read take is refused, with the book left alone.
  ASSERT_EQ(run("", "book add " + std::string(300, 'c') + "\nend\n"), 0) << out;
  EXPECT_NE(out.find("file name too long (at most 255 characters).\n"), std::string::npos) << out;
}

TEST_F(Session, FixedTimeOrDepthReachesNoTimeControl) {
  // The clock's move counter ran on under st and sd, and "time control reached" came at moves
  // that depended on the earlier settings.
  for (const char *fixed : {"sd=1", "st=1"}) {
    ASSERT_EQ(run(fixed, "time 1/5\ne4\nend\n"), 0) << out;
    EXPECT_NE(out.find("black(1): "), std::string::npos) << out;
    EXPECT_EQ(out.find("time control reached"), std::string::npos) << fixed << out;
  }
}

TEST_F(Session, NewRestartsTheOpponentsClock) {
  // The first move after "new" was timed from the start of the turn in the old game.
  PipeSession program(dir, {"ponder=off"});
  ASSERT_TRUE(program.started());
  // The opponent's turn is under way once the first command has been answered.
  program.type("sd 1\n");
  ASSERT_NE(program.wait_for("search depth set to 1.\n"), std::string::npos) << program.tail();
  usleep(1500000);
  program.type("new\ne4\n");
  ASSERT_NE(program.wait_for("time used:"), std::string::npos) << program.tail();
  // Well under the second and a half the old game's turn had run.
  EXPECT_LT(std::stod(program.rest_of_line()), 1.0) << program.tail();
  program.type("end\n");
  EXPECT_EQ(program.finish(), 0) << program.tail();
}

TEST_F(Session, BookOnSaysWhenThereIsNoBook) {
  // "book on" said "book file enabled." with no book.bin to open.
  for (const char *installed : {"/usr/local/share/quorel/book.bin", "/usr/share/quorel/book.bin"})
    if (fs::exists(installed)) GTEST_SKIP() << "a book is installed at " << installed;
  ASSERT_EQ(run("", "book on\nend\n"), 0) << out;
  EXPECT_EQ(out.find("book file enabled.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("there is no book file (book.bin); the book stays off.\n"), std::string::npos)
      << out;
}

TEST_F(Session, EachFaultGetsOneMessage) {
  // A missing file was also reported as an illegal move; reset past the game as an empty one.
  ASSERT_EQ(run("sd=1", "read nosuch.txt\nsavegame nofolder/x\ne4\nreset 50\nend\n"), 0) << out;
  EXPECT_NE(out.find("file nosuch.txt does not exist.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("unable to open nofolder/x for write.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("reset: move 50 is not in the game record.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("illegal"), std::string::npos) << out;
}

TEST_F(Session, CoordinateMovesForEveryPieceAtTheConsole) {
  // Only pawn moves were taken in coordinates at the console: g1f3 and e7e8q were refused.
  ASSERT_EQ(run("sd=1", "g1f3\nend\n"), 0) << out;
  EXPECT_EQ(out.find("illegal"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "game.1").rfind("       Nf3", 0), 0u) << read_file(dir / "game.1");
  fs::remove(dir / "log.1");
  fs::remove(dir / "game.1");
  ASSERT_EQ(run("sd=1", "setboard 8/4P3/8/8/8/8/k7/4K3 w - - 0 1\ne7e8q\nend\n"), 0) << out;
  EXPECT_EQ(out.find("illegal"), std::string::npos) << out;
  EXPECT_NE(read_file(dir / "game.1").find("e8=Q"), std::string::npos) << read_file(dir / "game.1");
}

} // namespace
