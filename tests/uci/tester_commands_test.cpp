// tester_commands_test.cpp: the commands engine users and testers type in UCI mode: "d", "eval",
// "go perft N" and "bench", and "quorel bench [depth]" on the command line, whose last line is
// the "<N> nodes <M> nps" that testing frameworks read.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/tables.h"
#include "uci/client_fixture.h"
#include "uci/uci_client.h"

namespace fs = std::filesystem;

namespace {

constexpr const char *kiwipete = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

class TesterCommands : public UciClientTest {
protected:
  TesterCommands() : UciClientTest("quorel_tester_") {}

  // Sends a command and returns the lines it answers with: everything before the readyok of an
  // isready sent after it.
  std::vector<std::string> answer(const std::string &command, int seconds = 60) {
    client->send(command);
    std::vector<std::string> lines;
    EXPECT_TRUE(client->ready(&lines, seconds)) << command;
    return lines;
  }

  // The text after prefix of the first answer line that starts with it, or "".
  static std::string after(const std::vector<std::string> &lines, const std::string &prefix) {
    for (const std::string &line : lines)
      if (line.compare(0, prefix.size(), prefix) == 0) return line.substr(prefix.size());
    return "";
  }
};

// "d" shows the board, the FEN of the game position and its key: one position reached by two
// move orders has one key, and another position another.
TEST_F(TesterCommands, DShowsTheBoardTheFenAndTheKey) {
  start();
  struct row {
    const char *position, *fen;
  };
  const row rows[] = {
      {"startpos", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      {"startpos moves e2e4 e7e5", "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2"},
      {"startpos moves g1f3 g8f6 b1c3", "rnbqkb1r/pppppppp/5n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R b KQkq - 3 2"},
      {"startpos moves b1c3 g8f6 g1f3", "rnbqkb1r/pppppppp/5n2/8/8/2N2N2/PPPPPPPP/R1BQKB1R b KQkq - 3 2"},
      {"fen 4k3/8/8/8/8/8/8/4K2R w K - 7 40", "4k3/8/8/8/8/8/8/4K2R w K - 7 40"},
  };
  std::vector<std::string> keys;
  for (const row &r : rows) {
    answer(std::string("position ") + r.position);
    std::vector<std::string> lines = answer("d");
    EXPECT_EQ(after(lines, "Fen: "), r.fen) << r.position;
    std::string key = after(lines, "Key: ");
    EXPECT_TRUE(std::regex_match(key, std::regex("[0-9A-F]{16}"))) << r.position << ": " << key;
    keys.push_back(key);
    EXPECT_NE(after(lines, "    8  |"), "") << r.position << ": no board";
  }
  EXPECT_NE(keys[0], keys[1]);
  EXPECT_EQ(keys[2], keys[3]); // the same position by two move orders
  EXPECT_NE(keys[2], keys[0]);
}

// "eval" gives the hand-written evaluation by its terms, from white's view, and the network's.
TEST_F(TesterCommands, EvalGivesTheTermsAndTheNetwork) {
  start();
  struct row {
    const char *fen;
    int material_sign; // the sign of the material term, from white's view
  };
  const row rows[] = {
      {"4k3/8/8/8/8/8/8/Q3K3 w - - 0 1", 1},
      {"4k3/8/8/8/8/8/8/Q3K3 b - - 0 1", 1},
      {"q3k3/8/8/8/8/8/8/4K3 w - - 0 1", -1},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0},
  };
  for (const row &r : rows) {
    answer(std::string("position fen ") + r.fen);
    std::vector<std::string> lines = answer("eval");
    for (const char *term : {"material evaluation", "pawn evaluation", "white king safety",
                             "black king safety", "total evaluation", "network evaluation"})
      EXPECT_NE(after(lines, term), "") << r.fen << ": no " << term;
    std::string material = after(lines, "material evaluation");
    double value = std::atof(material.substr(material.find_first_not_of('.')).c_str());
    EXPECT_EQ((value > 0) - (value < 0), r.material_sign) << r.fen << ": " << material;
  }
}

// "go perft N" divides the leaf count by root move and totals it, for the game position, which
// stays as it was; a bad depth is answered with a notice.
TEST_F(TesterCommands, GoPerftDividesAndTotals) {
  start();
  struct row {
    std::string position;
    int depth;
    long long total;
    size_t root_moves;
  };
  const row rows[] = {
      {"startpos", 1, 20, 20},
      {"startpos", 3, 8902, 20},
      {"startpos moves e2e4", 2, 600, 20},
      {std::string("fen ") + kiwipete, 2, 2039, 48},
      {"fen 8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238, 14},
      {"fen 4k3/8/8/8/8/8/8/4K2R b K - 0 1", 1, 5, 5},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.position + " depth " + std::to_string(r.depth));
    answer("position " + r.position);
    std::string fen = after(answer("d"), "Fen: ");
    std::vector<std::string> lines = answer("go perft " + std::to_string(r.depth));
    long long sum = 0;
    size_t moves = 0;
    std::regex divide("([a-h][1-8][a-h][1-8][nbrq]?): ([0-9]+)");
    for (const std::string &line : lines) {
      std::smatch m;
      if (std::regex_match(line, m, divide)) {
        sum += std::stoll(m[2]);
        moves++;
      }
    }
    EXPECT_EQ(moves, r.root_moves);
    EXPECT_EQ(sum, r.total);
    EXPECT_EQ(after(lines, "Nodes searched: "), std::to_string(r.total));
    EXPECT_EQ(after(answer("d"), "Fen: "), fen);
  }
  for (const char *bad : {"go perft", "go perft 0", "go perft x", "go perft 65"})
    EXPECT_NE(after(answer(bad), "info string go perft needs a depth"), "") << bad;
}

// "bench [depth]" ends with "<N> nodes <M> nps" and leaves the game position as it was.
TEST_F(TesterCommands, BenchInUciModeEndsWithNodesAndSpeed) {
  start();
  answer("position startpos moves d2d4");
  std::string fen = after(answer("d"), "Fen: ");
  std::vector<std::string> lines = answer("bench 3");
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("[1-9][0-9]* nodes [0-9]+ nps")))
      << lines.back();
  EXPECT_EQ(after(answer("d"), "Fen: "), fen);
  EXPECT_NE(after(answer("bench x"), "info string bench takes a depth"), "");
  // The game goes on from the position after the bench.
  GoAnswer a = client->go("go depth 2");
  EXPECT_NE(a.best, "");
  EXPECT_NE(a.best, "d2d4");
}

// The signature of the strong search at a depth, from the bench signature file.
long long strong_signature(int depth) {
  std::ifstream in(std::string(QUOREL_TEST_DATA) + "/bench_signature.txt");
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string name, depth_word, nodes_word;
    int d = 0;
    long long nodes = 0;
    if (words >> name >> depth_word >> d >> nodes_word >> nodes && name == "strong" && d == depth)
      return nodes;
  }
  return -1;
}

// "quorel bench [depth]" searches as build/bench's strong search does (its node count is the
// recorded signature), prints the last line testing frameworks read, and writes no file.
TEST_F(TesterCommands, BenchOnTheCommandLine) {
  long long signature = strong_signature(7);
  ASSERT_GT(signature, 0) << "no strong signature at depth 7";
  struct row {
    const char *args;
    int status;
    std::string last_line; // a pattern
  };
  const row rows[] = {
      {"bench 7", 0, std::to_string(signature) + " nodes [0-9]+ nps"},
      {"bench x", 2, "usage: quorel bench .*"},
      {"bench 0", 2, "usage: quorel bench .*"},
  };
  for (const row &r : rows) {
    // The output goes beside the folder, which is to stay empty.
    fs::path output = dir.parent_path() / (dir.filename().string() + ".out");
    std::string command = "cd '" + dir.string() + "' && '" QUOREL_BINARY "' " + r.args +
                          " </dev/null >'" + output.string() + "' 2>&1";
    int raw = std::system(command.c_str());
    std::ifstream in(output);
    std::string line, last;
    while (std::getline(in, line)) last = line;
    fs::remove(output);
    EXPECT_EQ(WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, r.status) << r.args;
    EXPECT_TRUE(std::regex_match(last, std::regex(r.last_line))) << r.args << ": " << last;
    EXPECT_TRUE(fs::is_empty(dir)) << r.args << " wrote files";
  }
}

} // namespace
