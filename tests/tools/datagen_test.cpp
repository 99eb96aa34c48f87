// datagen_test.cpp: the self-play data tool refuses bad arguments, writes only lines of the
// documented form for positions that fit the rules, appends, and repeats a run by its seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "board/board.h"
#include "support/tables.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status;
  std::string err;
};

Outcome run_datagen(const fs::path &dir, const std::string &args) {
  fs::path err = dir / "stderr.txt";
  std::string command = "cd '" + dir.string() + "' && '" QUOREL_DATAGEN "' " + args +
                        " </dev/null >/dev/null 2>'" + err.string() + "'";
  int raw = std::system(command.c_str());
  std::ifstream in(err);
  std::string text((std::istreambuf_iterator<char>(in)), {});
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text};
}

std::vector<std::string> read_lines(const fs::path &file) {
  std::ifstream in(file);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Datagen, RefusesBadArgumentsWithAMessageAndWritesNothing) {
  struct Case {
    const char *args, *message;
  } cases[] = {
      {"", "usage: datagen"},
      {"--games 2", "--out FILE is required"},
      {"--out d.txt", "give --games, --positions or --minutes"},
      {"--out d.txt --games 0", "--games needs a number"},
      {"--out d.txt --games 2 --nodes abc", "--nodes needs a number"},
      {"--out d.txt --games 2 --nodes -5", "--nodes needs a number"},
      {"--out d.txt --games 2 --jobs 99999", "--jobs needs a number"},
      {"--out d.txt --minutes -1", "--minutes needs a positive number"},
      {"--out d.txt --games 2 --colour white", "unknown or incomplete argument \"--colour\""},
      {"--out d.txt --games", "--games needs a number"},
      {"--out d.txt --games 1 --eval missing.nnue", "missing.nnue"},
  };
  for (const Case &c : cases) {
    fs::path dir = fresh_test_dir("quorel_datagen_args_");
    Outcome o = run_datagen(dir, c.args);
    EXPECT_EQ(o.status, 2) << c.args;
    EXPECT_NE(o.err.find(c.message), std::string::npos) << c.args << ": " << o.err;
    EXPECT_FALSE(fs::exists(dir / "d.txt")) << c.args;
    fs::remove_all(dir);
  }
  fs::path dir = fresh_test_dir("quorel_datagen_args_");
  Outcome o = run_datagen(dir, "--out no/such/folder/d.txt --games 1");
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("no/such/folder/d.txt: No such file or directory"), std::string::npos)
      << o.err;
  fs::remove_all(dir);
}

TEST(Datagen, WritesScoredQuietPositionsAppendsAndRepeatsBySeed) {
  build_tables();
  fs::path dir = fresh_test_dir("quorel_datagen_run_");
  const std::string book = "--book '" QUOREL_BOOKS "/book.txt'";
  ASSERT_EQ(run_datagen(dir, "--out a.txt --games 6 --jobs 3 --nodes 800 --seed 7 " + book).status, 0);
  ASSERT_EQ(run_datagen(dir, "--out b.txt --games 6 --jobs 1 --nodes 800 --seed 7 " + book).status, 0);
  ASSERT_EQ(run_datagen(dir, "--out c.txt --games 6 --jobs 2 --nodes 800 --seed 8 " + book).status, 0);
  std::vector<std::string> a = read_lines(dir / "a.txt"), b = read_lines(dir / "b.txt"),
                           c = read_lines(dir / "c.txt");
  ASSERT_GT(a.size(), 100u); // six games of some length

  // The same seed gives the same games whatever the number of processes; another seed others.
  std::sort(a.begin(), a.end());
  std::sort(b.begin(), b.end());
  std::sort(c.begin(), c.end());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);

  for (const std::string &line : a) {
    size_t bar1 = line.find(" | "), bar2 = line.rfind(" | ");
    ASSERT_NE(bar1, std::string::npos) << line;
    ASSERT_NE(bar1, bar2) << line;
    std::string fen = line.substr(0, bar1);
    std::string score = line.substr(bar1 + 3, bar2 - bar1 - 3);
    std::string result = line.substr(bar2 + 3);
    std::istringstream fields(fen);
    std::vector<std::string> words;
    for (std::string w; fields >> w;) words.push_back(w);
    EXPECT_EQ(words.size(), 6u) << line;
    int wtm = set_position_from_fen(1, fen);
    ASSERT_GE(wtm, 0) << line;
    EXPECT_FALSE(check(1, wtm)) << "a position in check was kept: " << line;
    size_t used = 0;
    int value = std::stoi(score, &used);
    EXPECT_EQ(used, score.size()) << line;
    EXPECT_LT(std::abs(value), mate_threshold) << "a mate score was kept: " << line;
    EXPECT_TRUE(result == "1.0" || result == "0.5" || result == "0.0") << line;
  }

  // A second run appends to the file rather than replacing it.
  size_t before = read_lines(dir / "b.txt").size();
  ASSERT_EQ(run_datagen(dir, "--out b.txt --games 1 --jobs 1 --nodes 800 --seed 9 " + book).status, 0);
  EXPECT_GT(read_lines(dir / "b.txt").size(), before);
  fs::remove_all(dir);
}

} // namespace
