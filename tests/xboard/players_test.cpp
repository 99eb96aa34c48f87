// players_test.cpp: what a GUI showed wrong under xboard and pychess, and the CECP commands
// they send: the ponder line's first move, an empty board after exit or force, stat01's moves
// left, an iteration's line sent twice, the last line's move, resigning, nps and pause/resume.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "xboard/xboard_session.h"

namespace {

constexpr size_t npos = std::string::npos;
using clock_type = std::chrono::steady_clock;

// The words of a line.
std::vector<std::string> words_of(const std::string &line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// The thinking lines ("ply score time nodes moves...") in a stretch of output.
std::vector<std::vector<std::string>> thinking_lines(const std::string &out) {
  std::vector<std::vector<std::string>> lines;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> w = words_of(line);
    if (w.size() >= 5 && isdigit(static_cast<unsigned char>(w[0][0])) &&
        w[0].find_first_not_of("0123456789") == npos)
      lines.push_back(w);
  }
  return lines;
}

using XboardPlayers = XboardTest;

// While the program ponders, its thinking lines start with the move it ponders on, the
// opponent's: every line reads as legal moves from the position the opponent is to move in.
TEST_F(XboardPlayers, PonderLinesStartWithThePredictedMove) {
  start();
  send("new");
  send("hard");
  send("post");
  send("st 1");
  send("usermove e2e4");
  CoordinateReferee referee;
  referee.play(referee.find("e2e4"));
  std::string reply = line_starting("move ");
  ASSERT_NE(referee.find(reply), 0) << reply;
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  std::string out = sync(1);
  std::vector<std::vector<std::string>> lines = thinking_lines(out);
  ASSERT_FALSE(lines.empty()) << "no thinking line while pondering:\n" << out;
  for (const std::vector<std::string> &w : lines) {
    // The referee's board is the engine's own record: each line is read from the game again.
    referee.reset();
    referee.play(referee.find("e2e4"));
    referee.play(referee.find(reply));
    std::string text;
    for (size_t i = 4; i < w.size(); i++) text += " " + w[i];
    for (size_t i = 4; i < w.size(); i++) {
      int move = referee.find(w[i]);
      ASSERT_NE(move, 0) << "move " << i - 3 << " of" << text << " is no legal move";
      referee.play(move);
    }
  }
}

// pychess ends a hint search with "exit" and clears its board with a setboard of an empty board;
// xboard's editor sends "force" before its position. A board without kings right after either
// is refused without a message for the user (which both GUIs show as a dialog); any other
// refused position still tells the user.
TEST_F(XboardPlayers, AnEmptyBoardAfterExitOrForceIsRefusedQuietly) {
  start();
  const std::string quiet = "Error (illegal position): each side must have exactly one king\n";
  const std::string told = "tellusererror Illegal position\n";
  struct row {
    const char *before, *setboard;
    std::string answer;
  };
  const row rows[] = {
      {"exit", "8/8/8/8/8/8/8/8 w - - 0 1", quiet},
      {"force", "8/8/8/8/8/8/8/8 w - - 0 1", quiet},
      {"force", "8/8/8/8/8/8/8/8 b - - 0 1", quiet},
      {"force", "8/8/8/8/8/8/8/4K3 w - - 0 1", told}, // a king: a board the user set up
      {"new", "8/8/8/8/8/8/8/8 w - - 0 1", told},
      {"force", "4k3/4R3/8/8/8/8/8/4K3 w - - 0 1", told}, // kings, but the side not to move in check
      {"force", "rnbqkbnr/pppppppp w", told},
  };
  for (const row &r : rows) {
    send("new");
    send(r.before);
    send(std::string("setboard ") + r.setboard);
    EXPECT_EQ(sync(), r.answer) << r.before << " then " << r.setboard;
  }
  // The game stays where it was: the start position after "new".
  send("new");
  send("force");
  send("setboard 8/8/8/8/8/8/8/8 w - - 0 1");
  send("usermove e2e4");
  EXPECT_EQ(sync(2), quiet);
}

// In analysis, "." gives stat01 with the moves left to search counting down from the moves in
// all: never all of them once the search is under way.
TEST_F(XboardPlayers, Stat01CountsTheMovesLeft) {
  start();
  send("new");
  send("post");
  send("analyze");
  line_starting("1 ");
  std::set<std::string> names;
  for (int i = 0; i < 12; i++) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    send(".");
    std::string status = line_starting("stat01: ");
    long time = -1, nodes = -1, ply = -1, left = -1, total = -1;
    char name[16] = "";
    ASSERT_GE(sscanf(status.c_str(), "%ld %ld %ld %ld %ld %15s", &time, &nodes, &ply, &left,
                     &total, name),
              5)
        << status;
    EXPECT_EQ(total, 20) << status;
    EXPECT_GE(left, 0) << status;
    EXPECT_LT(left, total) << status;
    CoordinateReferee referee;
    EXPECT_NE(referee.find(name), 0) << "the move searched is no legal move: " << status;
  }
  send("exit");
  sync();
}

// Each line goes out once: the end of an iteration does not repeat its last line at the same
// depth, and the depths never go down.
TEST_F(XboardPlayers, NoThinkingLineTwice) {
  start();
  send("new");
  send("post");
  send("sd 9");
  send("usermove e2e4");
  line_starting("move ");
  std::vector<std::vector<std::string>> lines = thinking_lines(session->output());
  ASSERT_GT(lines.size(), 3u) << session->output();
  for (size_t i = 1; i < lines.size(); i++) {
    const std::vector<std::string> &a = lines[i - 1], &b = lines[i];
    EXPECT_LE(std::stoi(a[0]), std::stoi(b[0]));
    std::vector<std::string> moves_a(a.begin() + 4, a.end()), moves_b(b.begin() + 4, b.end());
    EXPECT_FALSE(a[0] == b[0] && a[1] == b[1] && moves_a == moves_b)
        << "line " << i << " repeats the one before: " << b[0] << " " << b[1];
  }
}

// GUIs show the last thinking line as the move's: it starts with the move played, also when
// that is not the best line the search printed (a strength level's choice, another thread's
// line).
TEST_F(XboardPlayers, TheLastThinkingLineStartsWithTheMovePlayed) {
  start();
  send("post");
  send("option Limit Strength=1");
  send("option Elo=1350");
  send("option Threads=1");
  const char *positions[] = {
      "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
      "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 1",
      "r1b2rk1/2q1bppp/p2ppn2/1p6/3BPP2/2N2B2/PPPQ2PP/R4R1K w - - 0 1",
      "8/5pk1/6p1/7p/7P/6P1/r4PK1/3R4 w - - 0 1",
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
  };
  for (const char *fen : positions) {
    send("new");
    send("force");
    send(std::string("setboard ") + fen);
    send("sd 6");
    size_t from = session->cursor();
    send("go");
    std::string move = line_starting("move ");
    std::vector<std::vector<std::string>> lines = thinking_lines(session->output().substr(from));
    ASSERT_FALSE(lines.empty()) << fen;
    EXPECT_EQ(lines.back()[4], move) << fen;
  }
}

// Lost beyond the threshold, the program resigns once three of its searches in a row found it
// so, and never with the Resign option off.
TEST_F(XboardPlayers, ResignsWhenHopelessAndTheOptionTurnsItOff) {
  start();
  EXPECT_NE(session->output().find("feature option=\"Resign -check 1\""), npos);
  struct row {
    const char *option; // "" for the default
    bool resigns;
  };
  const row rows[] = {{"", true}, {"option Resign=0", false}, {"option Resign=1", true}};
  for (const row &r : rows) {
    SCOPED_TRACE(r.option);
    send("new");
    if (r.option[0]) send(r.option);
    send("sd 3");
    send("force");
    // Black, the program, has its king alone against two queens and pawns, whose pushes keep
    // any position from coming again.
    const char *fen = "k7/8/8/8/8/8/5PPP/KQQ5 b - - 0 1";
    send(std::string("setboard ") + fen);
    send("time 30000");
    send("otim 30000");
    // The game from the position: the moves played, and the board after them and more.
    std::vector<std::string> played;
    auto board = [&](const std::string &extra) {
      CoordinateReferee b;
      b.set(fen);
      for (const std::string &t : played) b.play(b.find(t));
      if (!extra.empty()) b.play(b.find(extra));
      return b;
    };
    send("go");
    int moves_made = 0;
    bool resigned = false;
    for (int turn = 0; turn < 4; turn++) {
      int kind = session->wait_for_any({"move ", "resign"}, 60);
      ASSERT_GE(kind, 0) << "after" << [&] {
        std::string all;
        for (const std::string &t : played) all += " " + t;
        return all;
      }() << "\n" << session->tail();
      if (kind == 1) {
        resigned = true;
        break;
      }
      std::string reply = session->rest_of_line();
      ASSERT_NE(board("").find(reply), 0) << reply;
      played.push_back(reply);
      moves_made++;
      // White answers with a pawn move that neither checks nor ends the game.
      std::vector<std::string> candidates;
      for (int candidate : board("").legal_moves())
        if (moved_piece(candidate) == pawn) candidates.push_back(CoordinateReferee::text(candidate));
      std::string answer;
      for (const std::string &candidate : candidates) {
        CoordinateReferee after = board(candidate);
        if (after.result().empty() && !check(0, after.side())) {
          answer = candidate;
          break;
        }
      }
      ASSERT_FALSE(answer.empty());
      played.push_back(answer);
      send("usermove " + answer);
    }
    EXPECT_EQ(resigned, r.resigns) << session->tail();
    EXPECT_EQ(moves_made, r.resigns ? 2 : 4) << session->tail();
    send("force");
    sync();
  }
}

// "nps N" counts the program's time in nodes: a second at 20000 nodes a second is 20000 nodes
// at most, on any machine; a second of the wall clock is far more.
TEST_F(XboardPlayers, NpsTurnsTheClockIntoNodes) {
  start({"xboard"}, false);
  send("protover 2");
  std::string features = session->output().substr(0, session->wait_for("feature done=1\n"));
  EXPECT_NE(features.find(" nps=1 "), npos) << features;
  for (const char *rate : {"20000", "1000"}) {
    send("new");
    send("post");
    send(std::string("nps ") + rate);
    send("st 1");
    send("usermove e2e4");
    size_t from = session->cursor();
    EXPECT_NE(line_starting("move "), "");
    std::vector<std::vector<std::string>> lines = thinking_lines(session->output().substr(from));
    ASSERT_FALSE(lines.empty());
    for (const std::vector<std::string> &w : lines) EXPECT_LE(std::stoll(w[3]), std::stoll(rate));
  }
  send("nps x");
  EXPECT_EQ(sync(), "Error (bad arguments): nps x\n");
}

// "pause" stops the program's search and starts none until "resume"; then it moves.
TEST_F(XboardPlayers, PauseAndResume) {
  start();
  EXPECT_NE(session->output().find(" pause=1 "), npos);
  send("new");
  send("st 1");
  send("force");
  send("pause");
  send("go");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_EQ(sync(1), "") << "a move while paused";
  send("resume");
  EXPECT_NE(line_starting("move "), "");
  // Paused while it thinks: the search stops, no move comes, and it thinks again on resume.
  send("st 3");
  send("usermove e7e5");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  send("pause");
  std::this_thread::sleep_for(std::chrono::milliseconds(3500));
  EXPECT_EQ(sync(2), "") << "a move while paused";
  send("resume");
  EXPECT_NE(line_starting("move "), "");
  EXPECT_EQ(session->output().find("Error"), npos) << session->output();
}

} // namespace

namespace {

// With several lines (MultiPV), each line still goes out once: no thinking line of the search
// is sent twice, and the lines are really several.
TEST_F(XboardPlayers, NoThinkingLineTwiceWithSeveralLines) {
  start();
  send("new");
  send("post");
  send("option MultiPV=3");
  send("sd 8");
  send("usermove e2e4");
  line_starting("move ");
  std::vector<std::vector<std::string>> lines = thinking_lines(session->output());
  std::set<std::vector<std::string>> seen;
  std::set<std::string> first_moves;
  for (const std::vector<std::string> &w : lines) {
    std::vector<std::string> key = w;
    key.erase(key.begin() + 2, key.begin() + 4); // time and nodes grow between copies
    EXPECT_TRUE(seen.insert(key).second) << "sent twice: " << w[0] << " " << w[1] << " " << w[4];
    first_moves.insert(w[4]);
  }
  EXPECT_GE(first_moves.size(), 3u) << session->output();
}

// A position refused during analysis is not analysed as the board before it: no thinking line
// comes until a position the program can use.
TEST_F(XboardPlayers, AnalysisStopsAtARefusedPosition) {
  start();
  send("new");
  send("post");
  send("analyze");
  line_starting("1 "); // the analysis runs
  send("setboard 8/8/8/8/8/8/8/8 w - - 0 1");
  line_starting("tellusererror Illegal position");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  std::string out = sync(2);
  EXPECT_TRUE(thinking_lines(out).empty()) << out;
  send("setboard 6k1/5ppp/8/8/8/8/8/K3R3 w - - 0 1");
  EXPECT_NE(line_starting("1 "), "") << "no analysis of the next position";
  send("exit");
}

} // namespace
