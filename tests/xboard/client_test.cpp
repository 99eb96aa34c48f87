// client_test.cpp: a small CECP client of its own plays whole games against the program in
// xboard mode, with the program on either side and on a "level" clock: it keeps the clocks,
// sends them before every move, checks every move of the program on its own board, and checks
// the program's result claims against the rules.
#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <string>

#include "xboard/xboard_session.h"

namespace {

using clock_type = std::chrono::steady_clock;

// How a game ended, as the client saw it.
struct game_record {
  std::string result;    // "1-0", "0-1", "1/2-1/2", or "" when cut at the ply limit
  std::string claim;     // the program's result line, if it sent one
  int plies = 0;
  double longest = 0;    // the program's longest move, seconds
  bool resigned = false;
};

class CecpClient : public XboardTest {
protected:
  // The opening of every session, as a GUI does it.
  void handshake() {
    start({}, false);
    send("xboard");
    send("protover 2");
    std::string features;
    while (features.find("done=1") == std::string::npos) {
      std::string line = line_starting("feature ", 10);
      ASSERT_FALSE(line.empty());
      features += line + " ";
    }
    // Every feature is answered, as xboard does.
    size_t at = 0;
    while ((at = features.find('=', at)) != std::string::npos) {
      size_t start = features.rfind(' ', at);
      start = start == std::string::npos ? 0 : start + 1;
      send("accepted " + features.substr(start, at - start));
      at++;
    }
  }

  // Plays one game: the program has the side given, the client plays seeded random legal
  // moves, both on "level moves seconds 0" clocks.
  game_record play(int program_white, unsigned seed, int moves, int seconds) {
    game_record game;
    CoordinateReferee referee;
    std::mt19937 random(seed);
    int program_clock = seconds * 100, client_clock = seconds * 100; // centiseconds
    int program_moves = 0;
    send("new");
    send("level " + std::to_string(moves) + " 0:" + (seconds < 10 ? "0" : "") +
         std::to_string(seconds) + " 0");
    send("post");
    send("hard");
    if (program_white) {
      send("force");
      send("time " + std::to_string(program_clock));
      send("otim " + std::to_string(client_clock));
      send("go");
    }
    while (game.plies < 300) {
      if (referee.side() != program_white) {
        // The client's move, then its clock report.
        std::vector<int> legal = referee.legal_moves();
        int move = legal[random() % legal.size()];
        send("time " + std::to_string(program_clock));
        send("otim " + std::to_string(client_clock));
        send("usermove " + CoordinateReferee::text(move));
        referee.play(move);
        game.plies++;
        if (!referee.result().empty()) break;
        continue;
      }
      // The program's move (or its resignation), timed here.
      auto t = clock_type::now();
      int kind = session->wait_for_any({"\nmove ", "\nresign"}, 60);
      EXPECT_GE(kind, 0) << "no move in:\n" << session->tail();
      if (kind < 0) return game;
      if (kind == 1) {
        game.resigned = true;
        break;
      }
      std::string text = session->rest_of_line();
      double used = std::chrono::duration<double>(clock_type::now() - t).count();
      if (used > game.longest) game.longest = used;
      program_clock -= static_cast<int>(used * 100);
      EXPECT_GT(program_clock, 0) << "the program's clock ran out at ply " << game.plies;
      if (++program_moves % moves == 0) program_clock += seconds * 100;
      int move = referee.find(text);
      EXPECT_NE(move, 0) << "illegal move " << text << " at ply " << game.plies << "\n"
                         << session->tail();
      if (!move) return game;
      referee.play(move);
      game.plies++;
      if (!referee.result().empty()) break;
    }
    game.result = referee.result();
    // A claim comes as the line after the last move; ask for a pong so that it has arrived.
    std::string rest = sync(game.plies + 1000);
    for (const char *r : {"1-0 {", "0-1 {", "1/2-1/2 {"}) {
      size_t at = rest.find(r);
      if (at != std::string::npos) game.claim = rest.substr(at, rest.find('\n', at) - at);
    }
    send("result " + (game.result.empty() ? std::string("*") : game.result) + " {client}");
    send("force");
    return game;
  }
};

TEST_F(CecpClient, WholeGamesFromBothSidesOnTheClock) {
  handshake();
  for (int program_white : {0, 1}) {
    for (unsigned seed : {7u, 11u}) {
      game_record game = play(program_white, seed, 40, 5);
      SCOPED_TRACE("program " + std::string(program_white ? "White" : "Black") + ", seed " +
                   std::to_string(seed));
      EXPECT_FALSE(game.resigned) << "against random moves";
      // Random moves lose: the program mates, and says so with the right result line.
      std::string won = program_white ? "1-0" : "0-1";
      EXPECT_EQ(game.result, won) << game.plies << " plies";
      if (game.result == won) {
        EXPECT_EQ(game.claim, won + (program_white ? " {White mates}" : " {Black mates}"));
      }
      // 5 seconds for 40 moves: no move takes more than a small share.
      EXPECT_LT(game.longest, 2.5);
    }
  }
  EXPECT_EQ(session->output().find("Illegal move"), std::string::npos) << session->tail();
  EXPECT_EQ(session->output().find("Error"), std::string::npos) << session->tail();
  send("quit");
  EXPECT_EQ(session->finish(), 0);
}

} // namespace
