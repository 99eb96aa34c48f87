// uci_lines_test.cpp: what a GUI reads of a search through UCI: the last info line before
// bestmove, MultiPV's numbered lines, the wdl field, and the strength levels' choices (never a
// move that lets the other side mate at once).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/tables.h"
#include "uci/referee_board.h"
#include "uci/client_fixture.h"
#include "uci/uci_client.h"

namespace {

// The number after word in a line, or -1.
long long field(const std::string &line, const std::string &word) {
  std::vector<std::string> w = words_of(line);
  for (size_t i = 0; i + 1 < w.size(); i++)
    if (w[i] == word) return std::atoll(w[i + 1].c_str());
  return -1;
}

// The moves after "pv" in an info line.
std::vector<std::string> pv_of(const std::string &line) {
  std::vector<std::string> w = words_of(line), out;
  size_t i = 0;
  while (i < w.size() && w[i] != "pv") i++;
  for (i++; i < w.size(); i++) out.push_back(w[i]);
  return out;
}

bool has_word(const std::string &line, const std::string &word) {
  for (const std::string &w : words_of(line))
    if (w == word) return true;
  return false;
}

class UciLines : public UciClientTest {
protected:
  UciLines() : UciClientTest("quorel_uci_lines_") {}
};

// The info line GUIs keep is the last before bestmove: it repeated the final depth with only
// the move and the predicted reply, for both searches. Now it carries the whole line, the same
// as the final depth's longest.
TEST_F(UciLines, TheLastInfoCarriesTheWholeLine) {
  UciClient &c = start();
  // One thread: with more, the line played may be another thread's, of a depth not printed.
  c.send("setoption name Threads value 1");
  const struct {
    const char *search, *position, *go;
  } cases[] = {
      {"strong", "startpos moves e2e4 e7e5 g1f3", "go depth 9"},
      {"strong", "fen r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
       "go depth 8"},
      {"classic", "startpos moves d2d4 d7d5", "go depth 6"},
  };
  for (const auto &k : cases) {
    c.send(std::string("setoption name Search value ") + k.search);
    c.send(std::string("position ") + k.position);
    GoAnswer a = c.go(k.go);
    ASSERT_FALSE(a.lines.empty()) << k.search << " " << k.position;
    const std::string &last = a.lines.back();
    long long depth = field(last, "depth");
    size_t longest = 0;
    for (const std::string &line : a.lines)
      if (field(line, "depth") == depth && !has_word(line, "lowerbound") &&
          !has_word(line, "upperbound"))
        longest = std::max(longest, pv_of(line).size());
    std::vector<std::string> pv = pv_of(last);
    EXPECT_GE(pv.size(), 3u) << last;
    EXPECT_EQ(pv.size(), longest) << k.search << " " << k.position << ": " << last;
    ASSERT_FALSE(pv.empty());
    EXPECT_EQ(pv[0], a.best);
    if (pv.size() > 1) {
      EXPECT_EQ(pv[1], a.ponder);
    }
  }
}

// MultiPV N: each depth ends with lines multipv 1..N, distinct first moves, best first, each
// legal from the root; the bestmove is line 1's. With fewer legal moves than N there are as
// many lines as moves; MultiPV 1 names no line number.
TEST_F(UciLines, MultiPvReportsTheBestLinesInOrder) {
  UciClient &c = start();
  const struct {
    const char *fen;
    int multipv;
    size_t lines; // expected at the last depth
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 3, 3},
      {"r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4", 5, 5},
      {"7k/8/8/8/8/8/1r6/K7 w - - 0 1", 4, 1},               // one legal move (Kxb2)
      {"4k3/8/8/8/8/8/8/R3K3 b Q - 0 1", 8, 5},              // the black king's five moves
  };
  for (const auto &k : cases) {
    c.send("setoption name MultiPV value " + std::to_string(k.multipv));
    c.send(std::string("position fen ") + k.fen);
    GoAnswer a = c.go("go depth 7");
    ASSERT_FALSE(a.best.empty()) << k.fen;
    // The lines of the last complete depth: the last line numbered 1 and those after it.
    std::map<long long, std::string> last_lines;
    long long deepest = 0;
    for (const std::string &line : a.lines)
      if (field(line, "multipv") > 0 && !has_word(line, "lowerbound") &&
          !has_word(line, "upperbound"))
        deepest = std::max(deepest, field(line, "depth"));
    for (const std::string &line : a.lines)
      if (field(line, "depth") == deepest && field(line, "multipv") > 0 &&
          !has_word(line, "lowerbound") && !has_word(line, "upperbound"))
        last_lines[field(line, "multipv")] = line;
    if (k.lines == 1) {
      // One line: no line numbers.
      for (const std::string &line : a.lines) EXPECT_EQ(field(line, "multipv"), -1) << line;
      continue;
    }
    ASSERT_EQ(last_lines.size(), k.lines) << k.fen;
    std::vector<std::string> firsts;
    long long previous = 1 << 20;
    for (const auto &[number, line] : last_lines) {
      EXPECT_EQ(number, static_cast<long long>(firsts.size()) + 1) << line;
      std::vector<std::string> pv = pv_of(line);
      ASSERT_FALSE(pv.empty()) << line;
      RefereeBoard b;
      b.set_fen(k.fen);
      for (const std::string &m : pv) {
        ASSERT_TRUE(b.is_legal(m)) << m << " in " << line;
        b.play(m);
      }
      for (const std::string &f : firsts) EXPECT_NE(f, pv[0]) << line;
      firsts.push_back(pv[0]);
      if (field(line, "cp") != -1) {
        EXPECT_LE(field(line, "cp"), previous) << line;
        previous = field(line, "cp");
      }
    }
    EXPECT_EQ(firsts[0], a.best) << k.fen;
  }
  c.send("setoption name MultiPV value 1");
  c.send("position startpos");
  GoAnswer one = c.go("go depth 6");
  for (const std::string &line : one.lines) EXPECT_EQ(field(line, "multipv"), -1) << line;
}

// A mate found ends the deepening once the depth is the mate's length; with MultiPV only once
// every line shown is such a mate, so that an analysis keeps deepening the other lines.
TEST_F(UciLines, AMateEndsTheDeepeningOnlyWhenEveryLineShownIsOne) {
  UciClient &c = start();
  const char *one_mate = "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1";  // Rd8 mates
  const char *two_mates = "6k1/5ppp/8/8/8/8/5PPP/R2R2K1 w - - 0 1"; // Ra8 and Rd8 mate
  const struct {
    const char *fen;
    int multipv;
    bool to_depth; // the search goes on to the depth asked for
  } cases[] = {
      {one_mate, 1, false},  {one_mate, 3, true},  {two_mates, 2, false},
      {two_mates, 3, true},
  };
  for (const auto &k : cases) {
    c.send("setoption name MultiPV value " + std::to_string(k.multipv));
    c.send(std::string("position fen ") + k.fen);
    GoAnswer a = c.go("go depth 7");
    std::string where = std::string(k.fen) + " MultiPV " + std::to_string(k.multipv);
    long long deepest = 0;
    std::string first;
    for (const std::string &line : a.lines) {
      if (field(line, "depth") < 0 || field(line, "multipv") > 1) continue;
      deepest = std::max(deepest, field(line, "depth"));
      first = line;
    }
    EXPECT_EQ(field(first, "mate"), 1) << where << ": " << first;
    if (k.to_depth)
      EXPECT_EQ(deepest, 7) << where;
    else
      EXPECT_LT(deepest, 7) << where;
  }
  c.send("setoption name MultiPV value 1");
}

// UCI_ShowWDL adds "wdl W D L" after the score, per mille and adding up to 1000, more wins
// than losses for the side ahead, all wins for a mate; without it there is no wdl field.
TEST_F(UciLines, WdlFollowsTheScoreWhenAskedFor) {
  UciClient &c = start();
  const struct {
    const char *fen;
    int sign; // +1 the side to move is ahead, -1 behind, 2 it mates
  } cases[] = {
      {"4k3/8/8/8/8/8/PPPP4/1Q2K3 w - - 0 1", 1},
      {"4k3/8/8/8/8/8/PPPP4/1Q2K3 b - - 0 1", -1},
      {"6k1/5ppp/8/8/8/8/8/K3R3 w - - 0 1", 2},
  };
  for (bool on : {false, true}) {
    c.send(std::string("setoption name UCI_ShowWDL value ") + (on ? "true" : "false"));
    for (const auto &k : cases) {
      c.send(std::string("position fen ") + k.fen);
      GoAnswer a = c.go("go depth 6");
      ASSERT_FALSE(a.lines.empty());
      for (const std::string &line : a.lines) {
        std::vector<std::string> w = words_of(line);
        auto at = std::find(w.begin(), w.end(), "wdl");
        if (!on) {
          EXPECT_EQ(at, w.end()) << line;
          continue;
        }
        if (w.size() > 1 && w[1] == "string") continue;
        ASSERT_TRUE(at != w.end() && w.end() - at >= 4) << line;
        int win = std::atoi(at[1].c_str()), draw = std::atoi(at[2].c_str()),
            loss = std::atoi(at[3].c_str());
        EXPECT_EQ(win + draw + loss, 1000) << line;
        EXPECT_TRUE(win >= 0 && draw >= 0 && loss >= 0) << line;
      }
      const std::string &last = a.lines.back();
      if (!on) continue;
      long long win = field(last, "wdl");
      std::vector<std::string> w = words_of(last);
      long long loss = std::atoll(std::find(w.begin(), w.end(), "wdl")[3].c_str());
      if (k.sign == 2) {
        EXPECT_EQ(win, 1000) << last;
      } else if (k.sign == 1) {
        EXPECT_GT(win, loss) << last;
      } else {
        EXPECT_LT(win, loss) << last;
      }
    }
  }
}

// The weakest level chooses among several lines, some of which lose a lot to a search that
// shallow: it still never lets the other side mate at once where a move keeps the mate off,
// and takes a mate in one itself. Many searches, as the choice is random.
TEST_F(UciLines, StrengthLevelsNeverAllowAMateInOne) {
  UciClient &c = start();
  c.send("setoption name UCI_LimitStrength value true");
  c.send("setoption name UCI_Elo value 1350");
  const struct {
    const char *fen;
    std::vector<std::string> never; // moves that let the other side mate at once
    const char *mate;               // a mate in one the side to move has, or null
  } cases[] = {
      // The rook guards the back rank: any rook move up the a-file lets Rd1 mate.
      {"3r2k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {"a1a2", "a1a3", "a1a4", "a1a5", "a1a6", "a1a7"},
       nullptr},
      {"6k1/5ppp/8/8/8/8/8/K3R3 w - - 0 1", {}, "e1e8"},
  };
  for (const auto &k : cases) {
    c.send(std::string("position fen ") + k.fen);
    std::map<std::string, int> played;
    for (int i = 0; i < 25; i++) {
      GoAnswer a = c.go("go wtime 10000 btime 10000 winc 100 binc 100");
      ASSERT_FALSE(a.best.empty());
      played[a.best]++;
      for (const std::string &m : k.never) {
        EXPECT_NE(a.best, m) << k.fen;
      }
      if (k.mate) {
        EXPECT_EQ(a.best, k.mate) << k.fen;
      }
    }
    if (!k.mate) {
      EXPECT_GT(played.size(), 1u) << "the weakest level always played one move";
    }
  }
}

} // namespace
