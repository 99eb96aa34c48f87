// self_play_test.cpp: the program plays whole games against itself, at the console and in ICS
// mode, and every move it records is a legal move of the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "make/make.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SelfPlay : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
  void SetUp() override {
    dir = fresh_test_dir("quorel_self_play_");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Runs the program in the test's folder with "go" typed moves times, then "end"; returns
  // its exit status and leaves its console output in out.
  int play(const std::string &args, int moves, const std::string &before = "") {
    std::ofstream input(dir / "stdin.txt");
    input << before;
    for (int i = 0; i < moves; i++) input << "go\n";
    input << "end\n";
    input.close();
    std::string command = "cd '" + dir.string() + "' && timeout 600 '" QUOREL_BINARY "' " + args +
                          " < stdin.txt > stdout.txt 2>&1";
    int status = std::system(command.c_str());
    out = read_file(dir / "stdout.txt");
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The moves of game.1, one per ten-character record.
  std::vector<std::string> recorded_moves() const {
    std::string game = read_file(dir / "game.1");
    std::vector<std::string> moves;
    for (size_t at = 0; at + 10 <= game.size(); at += 10) {
      std::string record = game.substr(at, 10);
      record.erase(0, record.find_first_not_of(' '));
      moves.push_back(record);
    }
    return moves;
  }

  // Replays moves from the start position with the move parser; every one must be a legal
  // move of the position it is played in.
  static void expect_legal_game(const std::vector<std::string> &moves) {
    initialize_chess_board(&position[2]);
    int side = 1;
    for (size_t i = 0; i < moves.size(); i++) {
      int move = input_move(moves[i].c_str(), 2, side, 1);
      ASSERT_NE(move, 0) << "move " << i + 1 << ": " << moves[i];
      make_move(2, move, side);
      position[2] = position[3];
      side = !side;
    }
  }

  // Tells whether the game ended on the board: mate or stalemate for the side to move.
  static bool ended_on_the_board(const std::string &text) {
    return text.find("checkmate") != std::string::npos ||
           text.find("stalemate") != std::string::npos;
  }

  fs::path dir;
  std::string out;
};

TEST_F(SelfPlay, WholeGamesAtFixedDepth) {
  for (int depth : {1, 2, 3}) {
    SCOPED_TRACE("sd=" + std::to_string(depth));
    fs::remove(dir / "log.1");
    fs::remove(dir / "game.1");
    ASSERT_EQ(play("sd=" + std::to_string(depth), 300), 0) << out.substr(0, 2000);
    EXPECT_EQ(out.find("illegal move."), std::string::npos);
    EXPECT_EQ(out.find("ERROR"), std::string::npos);
    EXPECT_NE(out.find("execution complete."), std::string::npos);
    std::vector<std::string> moves = recorded_moves();
    // A game to mate or stalemate, or 300 moves of it: either way both sides moved each time.
    if (!ended_on_the_board(out)) {
      EXPECT_EQ(moves.size(), 300u);
    }
    EXPECT_GT(moves.size(), 10u);
    expect_legal_game(moves);
  }
}

TEST_F(SelfPlay, ShortGameOnTheClock) {
  // Ten moves of one second each; only their legality is checked, never their timing.
  ASSERT_EQ(play("st=1", 10), 0) << out.substr(0, 2000);
  EXPECT_EQ(out.find("illegal move."), std::string::npos);
  EXPECT_EQ(out.find("ERROR"), std::string::npos);
  std::vector<std::string> moves = recorded_moves();
  EXPECT_EQ(moves.size(), 10u);
  expect_legal_game(moves);
}

TEST_F(SelfPlay, IcsMoveLinesParseBack) {
  // In ICS mode every move of the program is announced as "N. ... move" in coordinates, the
  // move numbers counting up, and the announced moves are those of the game file.
  ASSERT_EQ(play("sd=2 ics", 60), 0) << out.substr(0, 2000);
  std::regex line_form(R"((\d+)\. \.\.\. ([a-h][1-8][a-h][1-8][nbrq]?)\r?)");
  std::istringstream lines(out);
  std::string line;
  std::vector<std::string> announced;
  int last_number = 0, repeats = 0;
  while (std::getline(lines, line)) {
    std::smatch m;
    if (!std::regex_match(line, m, line_form)) continue;
    int number = std::stoi(m[1]);
    EXPECT_TRUE(number == last_number || number == last_number + 1) << line;
    repeats = number == last_number ? repeats + 1 : 0;
    EXPECT_LE(repeats, 1) << "three moves numbered " << number;
    last_number = number;
    announced.push_back(m[2]);
  }
  std::vector<std::string> moves = recorded_moves();
  ASSERT_EQ(announced.size(), moves.size());
  initialize_chess_board(&position[2]);
  int side = 1;
  for (size_t i = 0; i < moves.size(); i++) {
    int from_text = input_move_ics(announced[i].c_str(), 2, side, 1);
    int from_record = input_move(moves[i].c_str(), 2, side, 1);
    ASSERT_NE(from_text, 0) << announced[i];
    EXPECT_EQ(from_text, from_record) << "move " << i + 1;
    make_move(2, from_text, side);
    position[2] = position[3];
    side = !side;
  }
}

}  // namespace
