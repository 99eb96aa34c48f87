// typed_input_test.cpp: lines typed while a command file or a test suite is being read are
// handled from where they were typed, with their arguments, and the file goes on where it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "support/tables.h"
#include "ui/pipe_session.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t npos = std::string::npos;

const std::string search_header = "              depth   time  value    variation\n";

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void write_file(const fs::path &path, const std::string &text) {
  std::ofstream(path, std::ios::binary) << text;
}

class TypedInput : public ::testing::Test {
protected:
  void SetUp() override { dir = fresh_test_dir("quorel_typed_"); }
  void TearDown() override {
    session.reset();
    fs::remove_all(dir);
  }
  PipeSession &start() {
    session = std::make_unique<PipeSession>(dir, std::vector<std::string>{"ponder=off"});
    return *session;
  }
  fs::path dir;
  std::unique_ptr<PipeSession> session;
};

// "sd 2" typed during the first search of a suite sets the depth; it does not take the suite's
// next word, so every position is still set up and searched.
TEST_F(TypedInput, LineTypedDuringTestSuite) {
  write_file(dir / "suite.txt", "setboard 4k3/8/8/3q4/8/8/8/3RK1N1 w\nsolution Rxd5\n"
                                "setboard 8/8/8/8/7k/8/3q4/K5N1 w\nsolution Nf3\n"
                                "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w\nsolution Ra8\n");
  PipeSession &s = start();
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.type("st 20\ntest suite.txt\n"));
  ASSERT_SEES(s, search_header);
  ASSERT_TRUE(s.type("sd 2\n"));
  ASSERT_SEES(s, "search depth set to 2.\n");
  ASSERT_SEES(s, "total positions searched..........   3\n");
  ASSERT_SEES(s, "number right......................   3\n");
  ASSERT_TRUE(s.type("end\n"));
  EXPECT_EQ(s.finish(), 0) << s.tail();
  const std::string &out = s.output();
  for (const char *board : {"8/8/8/8/7k/8/3q4/K5N1 w\n", "6k1/5ppp/8/8/8/8/8/R5K1 w\n"})
    EXPECT_NE(out.find(board), npos) << board << out;
  EXPECT_EQ(out.find("illegal move"), npos) << out;
}

// A line typed while the program answers a move of a command file is run from the keyboard;
// the file's next lines follow as they are.
TEST_F(TypedInput, LineTypedDuringInputFile) {
  write_file(dir / "moves.txt", "st 20\nd4\necho the file goes on\nNf3\n");
  PipeSession &s = start();
  ASSERT_TRUE(s.started());
  ASSERT_TRUE(s.type("input moves.txt\n"));
  ASSERT_SEES(s, search_header);
  ASSERT_TRUE(s.type("sd 2\n"));
  ASSERT_SEES(s, "search depth set to 2.\n");
  ASSERT_SEES(s, " the file goes on\n");
  ASSERT_SEES(s, "white(3): ");
  ASSERT_TRUE(s.type("end\n"));
  EXPECT_EQ(s.finish(), 0) << s.tail();
  // d4, the reply, Nf3 and the reply: four records of ten characters and the blank after.
  std::string game = read_file(dir / "game.1");
  EXPECT_EQ(game.size(), 41u) << game;
  EXPECT_EQ(game.rfind("        d4", 0), 0u) << game;
  EXPECT_EQ(game.substr(20, 10), "       Nf3") << game;
  EXPECT_EQ(s.output().find("illegal move"), npos) << s.output();
}

} // namespace
