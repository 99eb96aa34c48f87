// console_test.cpp: the program driven through its standard input in a fresh folder, its
// console text, log and game file compared with the transcripts in tests/ui/transcripts.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "support/tables.h"

namespace {

namespace fs = std::filesystem;

const fs::path transcripts = fs::path(QUOREL_TEST_DATA) / ".." / "ui" / "transcripts";

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

// Clock readings vary from run to run; everything else in a transcript is fixed. Every time in
// seconds ("4.0s") becomes "#s", and the search statistics line, with its cpu load and speed,
// keeps only its node counts.
std::string normalized(const std::string &text) {
  std::string result;
  for (size_t i = 0; i < text.size();) {
    size_t digits = i;
    while (digits < text.size() && isdigit(static_cast<unsigned char>(text[digits]))) digits++;
    bool starts_number = digits > i && (i == 0 || !isdigit(static_cast<unsigned char>(text[i - 1])));
    if (starts_number && digits + 2 < text.size() && text[digits] == '.' &&
        isdigit(static_cast<unsigned char>(text[digits + 1])) && text[digits + 2] == 's') {
      result += "#s";
      i = digits + 3;
      continue;
    }
    if (text.compare(i, 4, "cpu:") == 0 || text.compare(i, 4, "nps:") == 0) {
      result += text.substr(i, 4) + "#";
      i += 4;
      while (i < text.size() && (isdigit(static_cast<unsigned char>(text[i])) || text[i] == '%')) i++;
      continue;
    }
    result += text[i++];
  }
  return result;
}

class Console : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fresh_test_dir("quorel_console_");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program with the arguments and standard input given; returns its exit status
  // (-1 when it did not exit normally) and leaves its console output in `out`.
  int run(const std::string &args, const std::string &input) {
    write_file(dir / "stdin.txt", input);
    // A hang would stop the suite; the limit only turns one into a failure.
    std::string command = "cd '" + dir.string() + "' && timeout 120 '" QUOREL_BINARY "' " + args +
                          " < stdin.txt > stdout.txt 2>&1";
    int status = std::system(command.c_str());
    out = read_file(dir / "stdout.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Runs the case <name>.in (with the arguments given) and compares the console text, the
  // log and the game file with <name>.out, <name>.log and <name>.game. With the variable
  // QUOREL_UPDATE_TRANSCRIPTS set the transcripts are written instead.
  void check_transcript(const std::string &name, const std::string &args = "") {
    std::string input = read_file(transcripts / (name + ".in"));
    ASSERT_FALSE(input.empty()) << "missing " << name << ".in";
    ASSERT_EQ(run(quick + " " + args, input), 0) << out;
    std::string console = normalized(out);
    std::string log = normalized(read_file(dir / "log.1"));
    std::string game = read_file(dir / "game.1");
    if (std::getenv("QUOREL_UPDATE_TRANSCRIPTS")) {
      write_file(transcripts / (name + ".out"), console);
      write_file(transcripts / (name + ".log"), log);
      write_file(transcripts / (name + ".game"), game);
      return;
    }
    EXPECT_EQ(console, read_file(transcripts / (name + ".out"))) << name << " console";
    EXPECT_EQ(log, read_file(transcripts / (name + ".log"))) << name << " log";
    EXPECT_EQ(game, read_file(transcripts / (name + ".game"))) << name << " game file";
  }

  // The program replies to every move; a fixed shallow depth keeps its replies quick and
  // the same from run to run.
  const std::string quick = "sd=2";
  fs::path dir;
  std::string out;
};

TEST_F(Console, TheProgramRepliesToEveryMove) {
  // e4, the reply, d4, the reply: four records of ten characters and a blank after the last.
  check_transcript("game");
  std::string game = read_file(dir / "game.1");
  EXPECT_EQ(game.size(), 41u);
  EXPECT_EQ(game.substr(0, 10), "        e4");
  EXPECT_EQ(game.substr(20, 10), "        d4");
}

TEST_F(Console, ForceModeInIcsMode) {
  check_transcript("ics_force");
  EXPECT_EQ(read_file(dir / "game.1").size(), 31u);
}

TEST_F(Console, IcsMovesForEitherSide) {
  // A coordinate move of the side not to move is taken for that side, which then moved.
  ASSERT_EQ(run("", "ics\nforce\ne7e5\ne2e4\nNf3\ng1f3\nend\n"), 0);
  EXPECT_NE(out.find("Chess\n1. e7e5\n2. e2e4\nillegal move.\n2. g1f3\n"), std::string::npos)
      << out;
}

TEST_F(Console, CommandSession) {
  check_transcript("commands", "hash=16");
}

TEST_F(Console, MoveMessages) {
  check_transcript("bad_moves");
}

TEST_F(Console, SetboardAndEdit) {
  check_transcript("setup");
}

TEST_F(Console, HelpPages) {
  check_transcript("help");
}

// The strong search prints the same texts as the classic one: iteration lines, the best line
// as it changes, statistics and the mate announcement. The texts are checked, not the weights
// of the embedded network: the search runs with the hand-written evaluation.
TEST_F(Console, StrongSearchTexts) {
  setenv("QUOREL_STRONG_OFF", "network", 1);
  check_transcript("strong");
  unsetenv("QUOREL_STRONG_OFF");
}

TEST_F(Console, EndOfInputEndsCleanly) {
  EXPECT_EQ(run(quick, "e4\n"), 0);
  EXPECT_NE(out.find("execution complete.\n"), std::string::npos) << out;
  // The move and the program's reply.
  EXPECT_EQ(read_file(dir / "game.1").size(), 21u);
  EXPECT_EQ(read_file(dir / "game.1").rfind("        e4", 0), 0u);
}

TEST_F(Console, NewGameTakesTheNextFreeNumber) {
  write_file(dir / "log.1", "old log 1\n");
  write_file(dir / "game.1", "old game 1");
  write_file(dir / "log.2", "old log 2\n");
  write_file(dir / "game.4", "old game 4");
  ASSERT_EQ(run(quick, "e4\nnew\nd4\nnew\nc4\nend\n"), 0) << out;
  // The first game is number 3; "new" skips 4, whose game file exists, and then takes 5 and 6.
  EXPECT_EQ(read_file(dir / "game.3").rfind("        e4", 0), 0u);
  EXPECT_EQ(read_file(dir / "game.5").rfind("        d4", 0), 0u);
  EXPECT_EQ(read_file(dir / "game.6").rfind("        c4", 0), 0u);
  EXPECT_FALSE(fs::exists(dir / "log.4"));
  EXPECT_NE(read_file(dir / "log.5").find("white(1): d4\n"), std::string::npos);
  EXPECT_EQ(read_file(dir / "log.1"), "old log 1\n");
  EXPECT_EQ(read_file(dir / "game.1"), "old game 1");
  EXPECT_EQ(read_file(dir / "log.2"), "old log 2\n");
  EXPECT_EQ(read_file(dir / "game.4"), "old game 4");
  // "log n" also keeps existing files: this run's game is number 7, so log 1 writes log.8.
  ASSERT_EQ(run("", "log 1\nend\n"), 0);
  EXPECT_NE(out.find("logging to log.8.\n"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "log.1"), "old log 1\n");
}

TEST_F(Console, InputFilesNestAndReturnAtTheirEnd) {
  write_file(dir / "first.txt", "sd 3\ninput second.txt\nd4\n");
  write_file(dir / "second.txt", "echo from the second file\nsd 4\nexit\nsd 9\n");
  ASSERT_EQ(run("", "input first.txt\ninput missing.txt\nend\n"), 0) << out;
  // second.txt stops at its "exit", first.txt then plays d4 and the program replies at depth 4.
  EXPECT_NE(out.find("search depth set to 3.\n"), std::string::npos) << out;
  EXPECT_NE(out.find(" from the second file\n\n"), std::string::npos) << out;
  EXPECT_NE(out.find("search depth set to 4.\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("search depth set to 9.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("file does not exist.\n"), std::string::npos) << out;
  EXPECT_EQ(read_file(dir / "game.1").size(), 21u);
  EXPECT_EQ(read_file(dir / "game.1").rfind("        d4", 0), 0u);
  // A file that reads itself stops at the nesting limit instead of opening files for ever.
  write_file(dir / "loop.txt", "input loop.txt\n");
  ASSERT_EQ(run("", "input loop.txt\nend\n"), 0);
  EXPECT_NE(out.find("too many nested input files.\n"), std::string::npos);
}

TEST_F(Console, InputFileWithTitle) {
  write_file(dir / "suite.txt", "title first problem\nsd 1\ntitle second problem\nsd 2\n");
  ASSERT_EQ(run("", "input suite.txt second\nend\n"), 0) << out;
  EXPECT_NE(out.find("title second problem\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("search depth set to 1.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("search depth set to 2.\n"), std::string::npos) << out;
}

TEST_F(Console, CommandLineWordsRunBeforeTheBanner) {
  ASSERT_EQ(run("sd=4 'log=off' c noise=7", "end\n"), 0);
  EXPECT_EQ(out.rfind("search depth set to 4.\nnoise level set to 7.\nQuorel Chess", 0), 0u) << out;
  EXPECT_EQ(read_file(dir / "log.1"), "search depth set to 4.\n");
  // A command that would read more from the keyboard gets nothing there at start-up, so the
  // typed words stay for the game.
  ASSERT_EQ(run("sd d sd=2", "e4\nend\n"), 0);
  EXPECT_NE(out.find("search depth set to 0.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("execution complete.\n"), std::string::npos);
  EXPECT_EQ(read_file(dir / "game.2").rfind("        e4", 0), 0u);
}

TEST_F(Console, RepetitionIsAnnounced) {
  // Force mode (in ICS mode) takes the moves of both sides.
  ASSERT_EQ(run("", "ics\nforce\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\nend\n"), 0);
  // The start position counts: it stands for the third time after the eighth move (4...Ng8),
  // and the position after 1. Nf3 for the third time after the ninth.
  size_t first = out.find("game is a draw by repetition\n");
  ASSERT_NE(first, std::string::npos) << out;
  EXPECT_GT(first, out.find("4. f6g8\n"));
  EXPECT_LT(first, out.find("5. g1f3\n"));
  size_t second = out.find("game is a draw by repetition\n", first + 1);
  ASSERT_NE(second, std::string::npos) << out;
  EXPECT_GT(second, out.find("5. g1f3\n"));
  EXPECT_EQ(out.find("game is a draw by repetition\n", second + 1), std::string::npos);
}

TEST_F(Console, FiftyMoveRuleIsAnnounced) {
  struct Case {
    const char *name, *moves;
    bool announced;
  } cases[] = {
      // The clock comes from the FEN: 98, then 99, then 100 after Black's king move.
      {"hundredth half-move", "setboard 8/8/8/3k4/8/8/7Q/4K3 w - - 98 1\nh2h3\nd5e5\n", true},
      {"ninety-ninth half-move", "setboard 8/8/8/3k4/8/8/7Q/4K3 w - - 97 1\nh2h3\nd5e5\n", false},
      {"a pawn move restarts it", "setboard 8/8/8/3k4/8/8/4P2Q/4K3 w - - 99 1\ne2e3\n", false},
      // A mate on the hundredth half-move is a mate.
      {"mate on the hundredth", "setboard 6k1/1Q6/5K2/8/8/8/8/8 w - - 99 1\nb7g7\n", false},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(run("", std::string("ics\nforce\n") + c.moves + "end\n"), 0) << c.name;
    EXPECT_EQ(out.find("game is a draw by the 50 move rule\n") != std::string::npos, c.announced)
        << c.name << "\n" << out;
    EXPECT_EQ(out.find("illegal"), std::string::npos) << c.name << "\n" << out;
  }
}

TEST_F(Console, LongReversibleGamesStayWithinTheRepetitionList) {
  // 300 knight moves with no pawn move or capture in between.
  std::string moves;
  for (int i = 0; i < 75; i++) moves += "b1c3\nb8c6\nc3b1\nc6b8\n";
  ASSERT_EQ(run("", "ics\nforce\n" + moves + "end\n"), 0);
  EXPECT_NE(out.find("150. c6b8\n"), std::string::npos) << out.substr(out.size() - 300);
  EXPECT_EQ(out.find("illegal move."), std::string::npos);
}

TEST_F(Console, SideToMoveCannotLeaveAKingInCheck) {
  // White to move and in check from the knight on f3: giving Black the move would let the
  // knight take the king, so "black" is refused and White keeps the move (and the program
  // answers it as Black).
  ASSERT_EQ(run(quick, "edit\n#\nKe1\nc\nKe8\nNf3\n.\nblack\nKf2\nend\n"), 0);
  EXPECT_NE(out.find("illegal position (the side not to move is in check), side to move not "
                     "changed.\n"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("illegal move."), std::string::npos) << out;
  EXPECT_NE(out.find("white(2): "), std::string::npos) << out;
  // A side switch that leaves no king in check is taken.
  ASSERT_EQ(run(quick, "black\ne5\nend\n"), 0);
  EXPECT_EQ(out.find("illegal"), std::string::npos) << out;
  EXPECT_NE(out.find("black(1): "), std::string::npos) << out;
}

// Feeds the program seeded random words and bytes: it must end normally, and files that were
// there before must be left as they were.
TEST_F(Console, RandomInputNeverHurts) {
  const std::vector<std::string> words = {
      "e4",
      "e5",
      "Nf3",
      "Nc6",
      "Bb5",
      "a6",
      "o-o",
      "O-O-O",
      "d",
      "d pawn",
      "score",
      "help",
      "help book",
      "help s",
      "level",
      "level 0 5 3",
      "time",
      "time 40/5",
      "time x/y",
      "sd 1",
      "st 0",
      "new",
      "white",
      "black",
      "whit",
      "force",
      "ics",
      "edit",
      "#",
      "Ke1",
      "c",
      ".",
      "setboard",
      "setboard 8/8/8/8 w",
      "setboard 4k3/8/8/8/8/8/8/4K3 b",
      "input",
      "input nothing.txt",
      "exit",
      "log",
      "log on",
      "log off",
      "log 3",
      "hash 3",
      "hash 0",
      "hashk 2",
      "hashp 0",
      "ponder e4",
      "ponder",
      "otime 100",
      "echo",
      "trace 2",
      "resign",
      "=",
      "==",
      "hash=",
      "e8=Q",
      "bxc5",
      "ed",
      "x",
      "move",
      "go",
      ".",
      "history",
      "read",
      "reset 3",
      "book random 2",
      "book mask reject ?",
      "book off",
      "annotate wb 1-3",
      "verbose 0",
      "verbose 9",
      "alarm on",
      "ansi on",
      "kibitz 2",
      "whisper 2",
      "clock",
      "noise",
      "null 0",
      "selective 2",
      "review",
      "test x",
  };
  write_file(dir / "log.1", "precious log\n");
  write_file(dir / "game.1", "precious game");
  write_file(dir / "log", "precious plain log\n");
  for (unsigned seed = 1; seed <= 12; seed++) {
    std::mt19937 random(seed);
    std::string input;
    for (int i = 0; i < 1000; i++) {
      switch (random() % 6) {
      case 0: // a few raw bytes, NUL and control characters included
        for (int n = random() % 12; n > 0; n--) input += static_cast<char>(random() % 256);
        break;
      case 1: // a long word
        input += std::string(150 + random() % 200, static_cast<char>('a' + random() % 26));
        break;
      default:
        input += words[random() % words.size()];
      }
      input += random() % 3 ? '\n' : ' ';
    }
    // There is no "end" among the words: the end of the input must end the program.
    int status = run(quick, input);
    EXPECT_EQ(status, 0) << "seed " << seed << "\n"
                         << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
    EXPECT_EQ(read_file(dir / "log.1"), "precious log\n") << "seed " << seed;
    EXPECT_EQ(read_file(dir / "game.1"), "precious game") << "seed " << seed;
    EXPECT_EQ(read_file(dir / "log").rfind("precious plain log\n", 0), 0u) << "seed " << seed;
  }
}

} // namespace
