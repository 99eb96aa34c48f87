// everyday_test.cpp: the commands a new player types first, driven through the program with a
// script: undo, remove, hint, draw, fen, and PGN saved and read back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <fstream>
#include <vector>
#include <string>

#include "support/tables.h"

namespace {

namespace fs = std::filesystem;

class Everyday : public ::testing::Test {
protected:
  void SetUp() override { dir = fresh_test_dir("quorel_everyday_"); }
  void TearDown() override { fs::remove_all(dir); }
  std::string read(const std::string &name) {
    std::ifstream in(dir / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string &name, const std::string &text) { std::ofstream(dir / name) << text; }
  // Runs the program on a script (read only at the prompt, so that no word arrives during a
  // search) at depth 2 without pondering; returns its console output.
  std::string run(const std::string &script) {
    write("script.txt", script + "end\n");
    std::string command = "cd '" + dir.string() + "' && '" QUOREL_BINARY
                          "' sd=2 ponder=off < script.txt > out.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return read("out.txt");
  }
  fs::path dir;
};

// The last line the program printed that starts with prefix.
std::string line_with(const std::string &out, const std::string &prefix) {
  std::string found;
  size_t at = 0;
  while ((at = out.find(prefix, at)) != std::string::npos) {
    size_t end = out.find('\n', at);
    found = out.substr(at, end - at);
    at = end;
  }
  return found;
}

TEST_F(Everyday, UndoAndRemoveTakeBackHalfMoves) {
  // e4 and the reply, then undo: the reply is gone and it is Black's turn.
  std::string out = run("e4\nundo\nfen\n");
  EXPECT_NE(out.find("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1"), std::string::npos)
      << out;
  // remove takes back both: the start position with White to move.
  out = run("e4\nremove\nfen\n");
  EXPECT_NE(out.find("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), std::string::npos)
      << out;
  // Nothing to take back at the first move; the position stays.
  out = run("undo\nremove\nfen\n");
  EXPECT_NE(out.find("no move to take back."), std::string::npos) << out;
  EXPECT_NE(out.find("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"), std::string::npos)
      << out;
}

TEST_F(Everyday, HintNamesALegalMove) {
  // No prediction yet: a short search answers. The only legal move here is Kxh2... or Kg1.
  std::string out = run("setboard 7k/8/8/8/8/8/6q1/7K w - - 0 1\nhint\n");
  std::string hint = line_with(out, "hint: ");
  EXPECT_TRUE(hint == "hint: Kg2" || hint == "hint: Kxg2") << out;
  // A checkmated side has no hint.
  out = run("setboard 7k/8/8/8/8/5b2/6q1/7K w - - 0 1\nhint\n");
  EXPECT_NE(out.find("no hint available."), std::string::npos) << out;
}

TEST_F(Everyday, DrawIsClaimedOnlyWhenTheRulesGiveIt) {
  // Knights out and back (server mode takes moves for both sides in force mode): the position
  // after Nf3 occurs for the third time.
  std::string shuffle = "ics\nforce\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\ng8f6\nf3g1\nf6g8\ng1f3\n";
  std::string out = run(shuffle + "draw\n");
  EXPECT_NE(out.find("draw claimed"), std::string::npos) << out;
  // At the start there is nothing to claim; level material: the offer is declined.
  out = run("draw\n");
  EXPECT_EQ(out.find("draw claimed"), std::string::npos) << out;
  EXPECT_NE(out.find("draw declined"), std::string::npos) << out;
  // The fifty-move rule: the clock at 100 from a FEN gives a draw to claim.
  out = run("setboard 4k3/8/8/8/8/8/8/R3K3 w - - 100 80\ndraw\n");
  EXPECT_NE(out.find("draw claimed: fifty moves"), std::string::npos) << out;
  out = run("setboard 4k3/8/8/8/8/8/8/R3K3 w - - 99 80\ndraw\n");
  EXPECT_EQ(out.find("draw claimed"), std::string::npos) << out;
  // A queen down, the program accepts.
  out = run("setboard 4k3/8/8/8/8/8/8/Q3K3 w - - 0 1\ndraw\n");
  EXPECT_NE(out.find("draw accepted."), std::string::npos) << out;
  // A queen up, it declines.
  out = run("setboard 4K3/8/8/8/8/8/8/q3k3 w - - 0 1\ndraw\n");
  EXPECT_NE(out.find("draw declined"), std::string::npos) << out;
  out = run("setboard 4k3/8/8/8/8/8/8/Q3K3 w - - 0 1\ndraw\n");
  EXPECT_NE(out.find("draw accepted."), std::string::npos) << out;
}

TEST_F(Everyday, PgnSavedAndReadBackIsTheSameGame) {
  std::string out = run("ics\nforce\ne2e4\ne7e5\ng1f3\nb8c6\nf1b5\na7a6\nb5c6\nd7c6\ne1g1\n"
                        "savegame g.pgn\nfen\n");
  std::string saved_fen = line_with(out, "r1bqkbnr/");
  std::string pgn = read("g.pgn");
  EXPECT_NE(pgn.find("[Event "), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("[Result \"*\"]"), std::string::npos) << pgn;
  EXPECT_NE(pgn.find("1. e4 e5 2. Nf3 Nc6 3. Bb5 a6 4. Bxc6 dxc6 5. O-O *"), std::string::npos) << pgn;
  // Debian's pgn-extract, where installed, is a second and independent reader: it replays every
  // move and reports the games it could read whole.
  if (fs::exists("/usr/games/pgn-extract")) {
    std::string check = "cd '" + dir.string() + "' && /usr/games/pgn-extract g.pgn -o checked.pgn 2> report.txt";
    EXPECT_EQ(std::system(check.c_str()), 0);
    EXPECT_NE(read("report.txt").find("1 game matched out of 1."), std::string::npos) << read("report.txt");
  }
  // A new game reads it back to the same position.
  out = run("read g.pgn\nfen\n");
  EXPECT_EQ(line_with(out, "r1bqkbnr/"), saved_fen) << out;
  EXPECT_FALSE(saved_fen.empty()) << out;
}

TEST_F(Everyday, PgnFromOtherToolsIsRead) {
  write("two.pgn",
        "[Event \"one\"]\n[Result \"1-0\"]\n\n1. e4 {comment} e5 (1... c5 2. Nf3) 2. Qh5 $2 Nc6 3. Bc4 Nf6?? "
        "4. Qxf7# 1-0\n\n"
        "[Event \"two\"]\n[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1\"]\n\n1. O-O-O Kf7 *\n");
  std::string out = run("read two.pgn\nfen\n");
  EXPECT_NE(out.find("r1bqkb1r/pppp1Qpp/2n2n2/4p3/2B1P3/8/PPPP1PPP/RNB1K1NR b KQkq - 0 4"),
            std::string::npos)
      << out;
  out = run("read two.pgn 2\nfen\n");
  EXPECT_NE(out.find("8/5k2/8/8/8/8/8/2KR4 w - - "), std::string::npos) << out;
  out = run("read two.pgn 3\n");
  EXPECT_NE(out.find("not read: the text holds only 2 games."), std::string::npos) << out;
}

} // namespace

namespace {

// Every FEN line the program printed, in order.
std::vector<std::string> fen_lines(const std::string &out) {
  std::vector<std::string> found;
  size_t at = 0;
  while (at < out.size()) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(at, end - at);
    // Past a prompt such as "white(1): ".
    size_t prompt = line.find("): ");
    if (prompt != std::string::npos) line = line.substr(prompt + 3);
    if (std::count(line.begin(), line.end(), '/') == 7 && std::count(line.begin(), line.end(), ' ') == 5)
      found.push_back(line);
    at = end + 1;
  }
  return found;
}

TEST_F(Everyday, SetboardOfEveryPerftFenThenFenGivesItBack) {
  std::vector<std::string> fens;
  std::ifstream suite(fs::path(QUOREL_TEST_DATA) / "perft" / "perftsuite.epd");
  std::string line;
  while (std::getline(suite, line)) {
    std::string fen = line.substr(0, line.find(" ;"));
    if (!fen.empty() && fen.back() == '\r') fen.pop_back();
    if (!fen.empty()) fens.push_back(fen);
  }
  ASSERT_GT(fens.size(), 100u);
  std::string script;
  for (size_t i = 0; i < fens.size(); i++) {
    // The counters vary, so that each is seen to be kept.
    std::string fen = fens[i].substr(0, fens[i].rfind(' ', fens[i].rfind(' ') - 1));
    fens[i] = fen + " " + std::to_string(i % 50) + " " + std::to_string(i + 1);
    script += "setboard " + fens[i] + "\nfen\n";
  }
  std::vector<std::string> printed = fen_lines(run(script));
  ASSERT_EQ(printed.size(), fens.size());
  for (size_t i = 0; i < fens.size(); i++) {
    // The writer gives the en-passant square only when a capture there is legal; the suite's
    // positions give one only then too, so the text comes back whole.
    EXPECT_EQ(printed[i], fens[i]);
  }
}

TEST_F(Everyday, BadFenChangesNothing) {
  const char *bad[] = {
      "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",  // a rank of seven
      "setboard 8/8/8/8/8/8/8/8 w - - 0 1",                                // no kings
      "setboard 4k3/8/8/8/8/8/8/4R1K1 w - - 0 1",                          // Black is in check
      "setboard 4k3/8/8/8/8/8/8/4K3 x - - 0 1",                            // side
      "setboard 4kP2/8/8/8/8/8/8/4K3 w - - 0 1",                           // pawn on the last rank
      "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 0",                            // move number 0
      "setboard 4k3/8/8/8/8/8/8/4K3 w - e5 0 1",                           // square off rank 6
  };
  for (const char *text : bad) {
    std::string out = run(std::string("e4\nfen\n") + text + "\nfen\n");
    std::vector<std::string> printed = fen_lines(out);
    ASSERT_EQ(printed.size(), 2u) << text << "\n" << out;
    EXPECT_EQ(printed[0], printed[1]) << text;
    size_t message = out.find("illegal position (");
    EXPECT_NE(message, std::string::npos) << text << "\n" << out;
    EXPECT_EQ(out.find("illegal position (", message + 1), std::string::npos) << text << "\n" << out;
    EXPECT_EQ(out.find("is bad"), std::string::npos) << text << "\n" << out;
  }
}

} // namespace

namespace {

TEST_F(Everyday, ResignAloneIsTheOpponentsResignationAndANumberSetsTheThreshold) {
  std::string out = run("e4\nresign\nsavegame g.pgn\n");
  EXPECT_NE(out.find("white resigns: 0-1."), std::string::npos) << out;
  EXPECT_NE(read("g.pgn").find("[Result \"0-1\"]"), std::string::npos) << read("g.pgn");
  out = run("resign 3\nresign\n");
  EXPECT_NE(out.find("resignation threshold set to 3 pawns."), std::string::npos) << out;
  EXPECT_NE(out.find("white resigns: 0-1."), std::string::npos) << out;
}

} // namespace
