// session_test.cpp: scripted xboard sessions through the standard input and output, one or a
// few commands at a time, with the answers read back exactly where the protocol fixes them.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "xboard/xboard_session.h"

namespace {

namespace fs = std::filesystem;
constexpr size_t npos = std::string::npos;
using clock_type = std::chrono::steady_clock;

// Seconds since a moment.
double since(clock_type::time_point t) {
  return std::chrono::duration<double>(clock_type::now() - t).count();
}

using XboardSession = XboardTest;

TEST_F(XboardSession, FeaturesAndNoFiles) {
  start({"xboard"}, false);
  send("protover 2");
  std::string features;
  while (features.find("done=1") == npos) {
    std::string line = line_starting("feature ");
    if (line.empty()) break;
    features += " " + line;
  }
  for (const char *f : {"ping=1", "setboard=1", "usermove=1", "time=1", "draw=1", "sigint=0",
                        "sigterm=0", "reuse=1", "analyze=1", "colors=0", "san=0", "memory=1",
                        "myname=\"Quorel ", "done=1"})
    EXPECT_NE(features.find(f), npos) << f << " missing from" << features;
  // Protocol 1 ("protover" never sent) and a later version both work.
  send("protover 3");
  EXPECT_NE(line_starting("feature "), "");
  sync();
  EXPECT_EQ(session->finish(), 0);
  // No prompt, no banner, no board picture, no log or game file.
  EXPECT_EQ(session->output().find("white(1)"), npos);
  EXPECT_EQ(session->output().find("Quorel Chess"), npos);
  EXPECT_TRUE(fs::is_empty(dir)) << fs::directory_iterator(dir)->path();
}

TEST_F(XboardSession, ALogOnlyWhenAskedFor) {
  // "log on" writes what is read and written from then on; "log off" ends it.
  start();
  send("ping 1");
  send("log on");
  send("ping 2");
  send("log off");
  sync(3);
  EXPECT_EQ(session->finish(), 0);
  std::ifstream in(dir / "log.1");
  std::string log((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(log, "-> ping 2\n<- pong 2\n-> log off\n");
  // "log" on the command line logs the whole session.
  session.reset();
  start({"xboard", "log"});
  sync(4);
  EXPECT_EQ(session->finish(), 0);
  EXPECT_TRUE(fs::exists(dir / "log.2"));
}

TEST_F(XboardSession, TypedAfterTheConsoleBannerTheFilesGoToo) {
  start({}, false);
  send("xboard");
  send("protover 2");
  EXPECT_NE(session->wait_for("feature done=1\n"), npos);
  sync();
  EXPECT_EQ(session->finish(), 0);
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(XboardSession, ExactAnswersToAnUnknownCommandAndAnIllegalMove) {
  start();
  send("new");
  send("force");
  sync(1);
  send("frobnicate 3 4");
  send("usermove e2e5");
  send("e2e5");
  send("usermove e7e5"); // Black's move with White to move
  send("h2h5");
  send("e9e4"); // no move at all
  EXPECT_EQ(sync(2), "Error (unknown command): frobnicate\nIllegal move: e2e5\n"
                     "Illegal move: e2e5\nIllegal move: e7e5\nIllegal move: h2h5\n"
                     "Error (unknown command): e9e4\n");
  // The refused moves changed nothing: e2e4 is still White's.
  send("usermove e2e4");
  EXPECT_EQ(sync(3), "");
}

TEST_F(XboardSession, ForceNewAndAMoveGetAReply) {
  start();
  send("new");
  send("sd 2");
  send("force");
  send("usermove e2e4");
  send("usermove e7e5");
  EXPECT_EQ(sync(1), "");      // force mode: no reply
  send("new");                 // leaves force mode; the program plays Black
  send("sd 2");
  send("usermove d2d4");
  std::string reply = line_starting("move ");
  CoordinateReferee referee;
  referee.play(referee.find("d2d4"));
  EXPECT_NE(referee.find(reply), 0) << reply;
  // "go" makes the program play the side to move; "playother" the other side.
  send("force");
  send("usermove " + reply);
  send("go");
  std::string second = line_starting("move ");
  referee.play(referee.find(reply));
  EXPECT_NE(referee.find(second), 0) << second;
  referee.play(referee.find(second));
  send("force");
  send("playother");
  EXPECT_EQ(sync(3), ""); // the opponent (Black) is to move
  int black = referee.legal_moves().front();
  send("usermove " + CoordinateReferee::text(black));
  referee.play(black);
  EXPECT_NE(referee.find(line_starting("move ")), 0);
}

TEST_F(XboardSession, SetboardThenAMove) {
  start();
  send("new");
  send("sd 3");
  send("force");
  const std::string fen = "r3k2r/ppp2ppp/2n5/3q4/3P4/2N5/PPP2PPP/R2QK2R b KQkq - 3 12";
  send("setboard " + fen);
  send("go");
  std::string reply = line_starting("move ");
  CoordinateReferee referee;
  ASSERT_TRUE(referee.set(fen));
  int move = referee.find(reply);
  EXPECT_NE(move, 0) << reply;
  // Castling rights came through the FEN: White may castle short after Black's move.
  referee.play(move);
  send("force");
  if (referee.find("e1g1")) {
    send("usermove e1g1");
    EXPECT_EQ(sync(1), "");
  }
}

TEST_F(XboardSession, ABadFenIsRefusedAndThePositionKept) {
  start();
  send("new");
  send("force");
  // Right after "force" a board without kings is a GUI clearing its board: refused quietly.
  send("setboard 8/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(sync(), "Error (illegal position): each side must have exactly one king\n");
  for (const char *bad : {"setboard 8/8/8/8/8/8/8/8 w - - 0 1", "setboard rnbqkbnr/pppppppp w",
                          "setboard", "setboard 4k3/8/8/8/8/8/8/4K2R x - - 0 1",
                          "setboard 4k3/4R3/8/8/8/8/8/4K3 w - - 0 1"}) {
    send(bad);
    EXPECT_EQ(sync(), "tellusererror Illegal position\n") << bad;
  }
  // The start position is still there.
  send("usermove e2e4");
  EXPECT_EQ(sync(2), "");
}

// setboard takes a FEN as UCI's position command does: three fields, a word after the counters
// or a bad counter are refused; the counters may be left off.
TEST_F(XboardSession, SetboardRefusesWhatPositionFenRefuses) {
  start();
  send("new");
  send("force");
  for (const char *bad : {"setboard 4k3/8/8/8/8/8/8/4K2R w K",
                          "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 1 extra",
                          "setboard 4k3/8/8/8/8/8/8/4K2R w K - 0 0",
                          "setboard 4k3/8/8/8/8/8/8/4K2R w K - x 1"}) {
    send(bad);
    EXPECT_EQ(sync(), "tellusererror Illegal position\n") << bad;
  }
  send("usermove e2e4");
  EXPECT_EQ(sync(1), "") << "the start position is kept";
  send("setboard 4k3/8/8/8/8/8/8/4K2R w K -");
  EXPECT_EQ(sync(2), "");
  send("usermove e1g1");
  EXPECT_EQ(sync(3), "") << "four fields set the position, castling right and all";
}

TEST_F(XboardSession, UndoAndRemove) {
  start();
  send("new");
  send("force");
  for (const char *m : {"e2e4", "e7e5", "g1f3", "b8c6"}) send(std::string("usermove ") + m);
  send("undo"); // takes back b8c6
  send("usermove b8c6");
  send("remove"); // takes back b8c6 and g1f3
  send("usermove g1f3");
  send("usermove b8c6");
  EXPECT_EQ(sync(1), "");
  send("remove");
  send("remove");
  send("remove"); // nothing left to take back: no answer
  send("usermove e2e4");
  EXPECT_EQ(sync(2), "");
}

TEST_F(XboardSession, PingDuringASearchIsAnsweredAfterTheMove) {
  start();
  send("new");
  send("st 2");
  send("usermove e2e4");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  send("ping 17");
  EXPECT_NE(line_starting("move "), "");
  EXPECT_EQ(line_starting(""), "pong 17"); // the very next line
}

TEST_F(XboardSession, MoveNow) {
  start();
  send("new");
  send("st 60");
  send("force");
  send("usermove e2e4");
  auto t = clock_type::now();
  send("go");
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  send("?");
  EXPECT_NE(line_starting("move ", 20), "");
  EXPECT_LT(since(t), 20);
  // Outside a search "?" does nothing.
  send("force");
  send("?");
  EXPECT_EQ(sync(), "");
}

TEST_F(XboardSession, AnalyzeWithStatusAndExit) {
  start();
  send("new");
  send("post");
  send("analyze");
  // Thinking lines: ply, score, time, nodes, then the line of moves.
  std::string thinking = line_starting("1 ");
  EXPECT_FALSE(thinking.empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  send(".");
  std::string status = line_starting("stat01: ");
  int time = -1, nodes = -1, ply = -1, left = -1, total = -1;
  EXPECT_EQ(sscanf(status.c_str(), "%d %d %d %d %d", &time, &nodes, &ply, &left, &total), 5)
      << status;
  EXPECT_EQ(total, 20) << status;
  EXPECT_GE(left, 0);
  // A move in analyze mode: the new position is analysed.
  send("usermove e2e4");
  send("ping 5");
  EXPECT_NE(session->wait_for("pong 5\n"), npos); // answered at once while analysing
  send("exit");
  sync(6);
  // After "exit" nothing searches: a moment later no new thinking line has come.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(sync(7), "");
}

TEST_F(XboardSession, FractionalMoveTime) {
  start();
  send("new");
  send("st 0.5");
  send("force");
  send("usermove d2d4");
  auto t = clock_type::now();
  send("go");
  EXPECT_NE(line_starting("move "), "");
  // A fixed time of half a second, not "no fixed time" and not a whole second per move.
  EXPECT_LT(since(t), 0.95);
}

TEST_F(XboardSession, MovesKeptWithinTheClock) {
  start();
  send("new");
  send("level 40 0:30 0");
  send("post");
  CoordinateReferee referee;
  int own = 3000, other = 3000; // centiseconds
  for (int i = 0; i < 8 && referee.result().empty(); i++) {
    int move = referee.legal_moves()[static_cast<size_t>(i * 7) % referee.legal_moves().size()];
    send("time " + std::to_string(own));
    send("otim " + std::to_string(other));
    auto t = clock_type::now();
    send("usermove " + CoordinateReferee::text(move));
    referee.play(move);
    if (!referee.result().empty()) break;
    std::string reply = line_starting("move ");
    double used = since(t);
    int m = referee.find(reply);
    ASSERT_NE(m, 0) << reply;
    referee.play(m);
    own -= static_cast<int>(used * 100);
    // 30 s for 40 moves: each move takes a small share of what is left, never most of it.
    EXPECT_LT(used * 100, own / 4.0) << "move " << i;
    EXPECT_GT(own, 0);
  }
}

TEST_F(XboardSession, SettingsWhileThinkingAndPonderingAreTaken) {
  start();
  send("new");
  send("hard");
  send("level 40 1 0");
  send("time 6000");
  send("otim 6000");
  send("usermove e2e4");
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  // While it thinks: clocks and settings are kept, never read as a move.
  for (const char *line : {"time 5900", "otim 5800", "otime 5800", "post", "nopost", "easy",
                           "hard", "sd 30", "level 40 1 0", "st 0.7", "computer", "rating 2000 1900",
                           "name someone"})
    send(line);
  CoordinateReferee referee;
  referee.play(referee.find("e2e4"));
  std::string reply = line_starting("move ");
  int m = referee.find(reply);
  ASSERT_NE(m, 0) << reply;
  referee.play(m);
  // While it ponders (if it found a move to ponder on) the same lines, and a ping.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (const char *line : {"time 5000", "otim 5000", "otime 5000", "sd 3", "post", "level 40 1 0",
                           "st 0.5"})
    send(line);
  send("ping 3");
  EXPECT_NE(session->wait_for("pong 3\n", 10), npos);
  int next = referee.legal_moves().front();
  send("usermove " + CoordinateReferee::text(next));
  referee.play(next);
  EXPECT_NE(referee.find(line_starting("move ")), 0);
  std::string out = session->output();
  EXPECT_EQ(out.find("Illegal"), npos) << out;
  EXPECT_EQ(out.find("Error"), npos) << out;
}

TEST_F(XboardSession, HintBookDrawResultAndName) {
  start();
  send("new");
  send("force");
  send("hint");
  std::string hint = line_starting("Hint: ");
  CoordinateReferee referee;
  EXPECT_NE(referee.find(hint), 0) << hint;
  // No book in this folder: a line saying so, indented, and an empty line.
  send("bk");
  EXPECT_EQ(sync(1), " no book moves\n\n");
  // A draw offer in the start position is declined (nothing is sent).
  for (const char *line : {"draw", "name Someone Else", "rating 2100 1800", "computer",
                           "random", "cores 4", "memory 32", "accepted ping", "rejected san",
                           "option Search=strong", "result 1/2-1/2 {agreed}"})
    send(line);
  EXPECT_EQ(sync(), "");
  // A queen down, the program takes a draw offer.
  send("new");
  send("sd 3");
  send("force");
  send("setboard 4k3/8/8/8/8/8/8/q3K3 w - - 0 1");
  send("go");
  EXPECT_NE(line_starting("move "), "");
  send("draw");
  EXPECT_EQ(sync(2), "offer draw\n");
}

// With a Polyglot book, "bk" lists the book's moves of the game position (those of
// tests/data/polyglot/games.pgn), the heaviest first, each with its share of the weights; a
// move of weight 0 (only lost games: never played) is left out.
TEST_F(XboardSession, BkListsAPolyglotBooksMovesWithTheirShares) {
  fs::copy_file(fs::path(QUOREL_TEST_DATA) / "polyglot" / "games.bin", dir / "book.bin");
  start();
  const struct {
    const char *move; // played before "bk", or ""
    std::set<std::string> listed;
  } cases[] = {
      {"", {"e2e4", "d2d4"}},
      {"e2e4", {"e7e5", "c7c5"}}, // Nf6 and d5 only lost
      {"d7d5", {"e4d5"}},
  };
  send("new");
  send("force");
  for (const auto &k : cases) {
    if (*k.move) send(std::string("usermove ") + k.move);
    send("bk");
    std::istringstream answer(sync(1));
    std::set<std::string> moves;
    int total = 0, previous = 101;
    std::string line;
    while (std::getline(answer, line) && !line.empty()) {
      std::istringstream words(line);
      std::string move, share;
      ASSERT_TRUE(words >> move >> share) << line;
      ASSERT_EQ(line[0], ' ') << line;
      ASSERT_EQ(share.back(), '%') << line;
      int percent = std::stoi(share);
      EXPECT_GT(percent, 0) << line;
      EXPECT_LE(percent, previous) << line;
      previous = percent;
      total += percent;
      moves.insert(move);
    }
    EXPECT_EQ(moves, k.listed) << k.move;
    EXPECT_NEAR(total, 100, static_cast<int>(moves.size()) / 2 + 1) << k.move;
  }
}

TEST_F(XboardSession, TheProgramsMateAndStalemateEndWithAResultLine) {
  start();
  struct {
    const char *fen;
    const char *result;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "1-0 {White mates}"},
      {"r5k1/8/8/8/8/8/5PPP/6K1 b - - 0 1", "0-1 {Black mates}"},
  };
  for (const auto &c : cases) {
    send("new");
    send("sd 4");
    send("force");
    send(std::string("setboard ") + c.fen);
    send("go");
    std::string move = line_starting("move ");
    EXPECT_EQ(line_starting(""), c.result) << c.fen << " after " << move;
  }
  // The opponent's stalemating move: the game is over, the program does not move.
  send("new");
  send("force");
  send("setboard 7k/4Q3/6K1/8/8/8/8/8 w - - 0 1");
  send("playother");
  send("usermove e7f7");
  EXPECT_EQ(line_starting(""), "1/2-1/2 {Stalemate}");
  EXPECT_EQ(sync(), "");
}

TEST_F(XboardSession, RepetitionIsADraw) {
  start();
  send("new");
  send("force");
  const char *moves[] = {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"};
  for (const char *m : moves) send(std::string("usermove ") + m);
  send("playother"); // the program plays Black, White is to move
  send("usermove g1f3"); // the position after 1. Nf3 for the third time
  EXPECT_EQ(line_starting(""), "1/2-1/2 {Draw by repetition}");
}

TEST_F(XboardSession, FiftyMovesWithoutACaptureOrAPawnMoveIsADraw) {
  start();
  send("new");
  send("force");
  // The FEN's half-move clock counts: one more quiet move makes a hundred.
  send("setboard 4k3/8/8/8/8/8/4P3/R3K3 b - - 99 80");
  send("playother"); // the program plays White
  send("usermove e8d8");
  EXPECT_EQ(line_starting(""), "1/2-1/2 {Draw by 50 move rule}");
  // A pawn move resets the count.
  send("new");
  send("force");
  send("setboard 4k3/8/8/8/8/8/4P3/R3K3 w - - 99 80");
  send("usermove e2e4");
  send("usermove e8d8");
  EXPECT_EQ(sync(), "");
}

TEST_F(XboardSession, EditIsSilent) {
  start();
  send("new");
  send("force");
  send("edit");
  for (const char *w : {"#", "Ke1", "Ra1", "c", "Ke8", "Pd7", "."}) send(w);
  EXPECT_EQ(sync(), "");
  send("usermove e1c1"); // castling right from the king and rook on their squares
  EXPECT_EQ(sync(2), "");
  // An edited position that cannot be played is refused, and the last one kept.
  send("edit");
  send("#");
  send("Ke1");
  send(".");
  EXPECT_EQ(sync(3), "tellusererror Illegal position\n");
}

TEST_F(XboardSession, EndOfInputEndsTheProgram) {
  start();
  send("new");
  send("st 30");
  send("usermove e2e4"); // a search is running when the input ends
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  auto t = clock_type::now();
  EXPECT_EQ(session->finish(20), 0);
  EXPECT_LT(since(t), 10);
}

} // namespace
