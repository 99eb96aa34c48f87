// front_end_test.cpp: the network chosen from the console and from xboard: a file that cannot be
// used is answered with a message and play goes on with the network in use.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "nnue/net_bytes.h"
#include "support/tables.h"

namespace {

namespace fs = std::filesystem;

class NetworkCommands : public ::testing::Test {
protected:
  void SetUp() override {
    dir = fresh_test_dir("quorel_network_commands_");
    std::vector<unsigned char> good = test_net::random(21, 60, 200, 60).bytes();
    std::ofstream(dir / "good.nnue", std::ios::binary)
        .write(reinterpret_cast<const char *>(good.data()),
               static_cast<std::streamsize>(good.size()));
    std::ofstream(dir / "cut.nnue", std::ios::binary)
        .write(reinterpret_cast<const char *>(good.data()), 1000);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Runs the program in the folder on a script; returns what it printed.
  std::string run(const std::string &script) {
    std::ofstream(dir / "script.txt") << script;
    std::string command = "cd '" + dir.string() +
                          "' && timeout 60 '" QUOREL_BINARY
                          "' sd=2 ponder=off < script.txt > out.txt 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(dir / "out.txt");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static bool has(const std::string &out, const std::string &text) {
    return out.find(text) != std::string::npos;
  }
  fs::path dir;
};

TEST_F(NetworkCommands, ConsoleLoadsShowsAndRefuses) {
  std::string out = run("evalfile\nevalfile missing.nnue\nevalfile cut.nnue\nnneval\n"
                        "evalfile good.nnue\nnneval\nsearch strong\ne4\nend\n");
  EXPECT_TRUE(has(out, "network in use: <embedded>\n")) << out;
  EXPECT_TRUE(has(out, "evalfile missing.nnue: cannot open missing.nnue; the network in use "
                       "stays (<embedded>)\n"))
      << out;
  EXPECT_TRUE(has(out, "evalfile cut.nnue: truncated")) << out;
  EXPECT_TRUE(has(out, "hand-written evaluation.....   0.00\n")) << out;
  EXPECT_TRUE(has(out, "(<embedded>)\n")) << out;
  EXPECT_TRUE(has(out, "network in use: good.nnue\n")) << out;
  EXPECT_TRUE(has(out, "(good.nnue)\n")) << out;
  // The game goes on: the strong search answers e4 with the network loaded.
  EXPECT_TRUE(has(out, "black(1): ")) << out;
}

TEST_F(NetworkCommands, XboardAnnouncesAndAnswersAFileItCannotUse) {
  std::string out = run("xboard\nprotover 2\noption EvalFile=missing.nnue\n"
                        "option EvalFile=good.nnue\noption EvalFile=<embedded>\nping 1\nquit\n");
  EXPECT_TRUE(has(out, "feature option=\"EvalFile -file <embedded>\"\n")) << out;
  EXPECT_TRUE(has(out, "telluser EvalFile missing.nnue: cannot open missing.nnue; the network "
                       "in use stays (<embedded>)\n"))
      << out;
  EXPECT_EQ(out.find("telluser EvalFile good.nnue"), std::string::npos) << out;
  EXPECT_EQ(out.find("telluser EvalFile <embedded>"), std::string::npos) << out;
  EXPECT_TRUE(has(out, "pong 1\n")) << out;
}

} // namespace
