// held_commands_test.cpp: commands that arrive during a search, through the program's pipes and
// against a timer: stop, ponderhit, quit and isready act at once whatever is held for after the
// search; the held commands run after the bestmove, in order; a stop or ponderhit after a held
// go ends that go too; and go fields out of range are clamped, so a search stays finite.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/tables.h"
#include "uci/referee_board.h"
#include "uci/client_fixture.h"
#include "uci/uci_client.h"

namespace {

constexpr const char *start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int answer_seconds = 5; // far beyond any answer here; a search held forever fails

using steady = std::chrono::steady_clock;

long long ms_since(steady::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(steady::now() - t).count();
}

void pause_ms(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool legal_in(const std::string &move, const std::vector<std::string> &moves) {
  RefereeBoard b;
  b.set_fen(start_fen);
  for (const std::string &m : moves) b.play(m);
  return b.is_legal(move);
}

class UciHeld : public UciClientTest {
protected:
  UciHeld() : UciClientTest("quorel_uci_held_") {}

  // The lines the program writes within the time, up to and with the first one that starts
  // with prefix (last is that line, "" when it never came).
  std::vector<std::string> lines_to(const std::string &prefix, std::string *last,
                                    int seconds = answer_seconds) {
    std::vector<std::string> lines;
    *last = client->line_starting(prefix, &lines, seconds);
    return lines;
  }
};

// A command held during a search (it waits for the bestmove) no longer holds back what comes
// after it: each case's last command ends the search at once.
TEST_F(UciHeld, StopAndPonderhitActAtOnceWhateverIsHeld) {
  struct Case {
    const char *go;    // the search
    const char *held;  // a command it holds for after the bestmove
    const char *ender; // the command that must end the search at once
    const char *after; // what the held command writes after the bestmove ("" nothing)
  } cases[] = {
      {"go infinite", "setoption name Hash value 16", "stop", ""},
      {"go infinite", "uci", "stop", "uciok"},
      {"go ponder wtime 3000 btime 3000", "setoption name Nothing value 1", "ponderhit",
       "info string no option Nothing, ignored"},
      {"go ponder wtime 3000 btime 3000", "uci", "ponderhit", "uciok"},
      {"go ponder wtime 3000 btime 3000", "register later", "ponderhit", ""},
      {"go ponder wtime 3000 btime 3000", "setoption name Hash value 16", "stop", ""},
      // The only limit is out of range: once an unlimited search, now depth 64.
      {"go depth 1001", "setoption name Nothing value 1", "stop",
       "info string no option Nothing, ignored"},
      {"go wtime 99999999999999 btime 99999999999999", "uci", "stop", "uciok"},
  };
  UciClient &c = start();
  for (const Case &k : cases) {
    c.send("position startpos moves e2e4");
    c.send(k.go);
    pause_ms(200);
    c.send(k.held);
    pause_ms(100);
    auto sent = steady::now();
    c.send(k.ender);
    GoAnswer a = c.answer(sent, answer_seconds);
    ASSERT_FALSE(a.best.empty()) << k.go << " / " << k.held << " / " << k.ender << ": no bestmove\n"
                                 << c.session().tail();
    EXPECT_TRUE(legal_in(a.best, {"e2e4"})) << a.best;
    EXPECT_LT(a.elapsed_ms, 3000) << k.go << " / " << k.held << " / " << k.ender;
    // The held command was not lost: it ran after the bestmove.
    std::string last;
    std::vector<std::string> after;
    if (k.after[0]) {
      after = lines_to(k.after, &last);
      EXPECT_EQ(last, k.after) << k.held;
    }
    after.clear();
    ASSERT_TRUE(c.ready(&after, answer_seconds)) << k.held;
    for (const std::string &line : after) EXPECT_EQ(line.compare(0, 5, "info "), 0) << line;
  }
}

// isready is answered at once during a search, also when a command is held; the held commands
// then run after the bestmove in the order they came.
TEST_F(UciHeld, ReadyokComesAtOnceAndHeldCommandsRunInOrder) {
  UciClient &c = start();
  c.send("position startpos");
  c.send("go movetime 20000");
  pause_ms(200);
  c.send("uci");
  c.send("setoption name Nothing value 1");
  c.send("position startpos moves d2d4");
  c.send("setoption name Other value 2");
  for (int i = 0; i < 3; i++) {
    auto asked = steady::now();
    c.send("isready");
    std::string last;
    std::vector<std::string> before = lines_to("readyok", &last);
    ASSERT_EQ(last, "readyok") << c.session().tail();
    EXPECT_LT(ms_since(asked), 1000) << "readyok behind a held command";
    for (const std::string &line : before) EXPECT_EQ(line.compare(0, 5, "info "), 0) << line;
  }
  c.send("stop");
  GoAnswer a = c.answer(steady::now(), answer_seconds);
  ASSERT_TRUE(legal_in(a.best, {})) << a.best;
  std::string last;
  std::vector<std::string> after = lines_to("info string no option Other", &last);
  ASSERT_FALSE(last.empty()) << c.session().tail();
  std::vector<std::string> order;
  for (const std::string &line : after)
    if (line == "uciok" || line.compare(0, 12, "info string ") == 0) order.push_back(line);
  ASSERT_EQ(order.size(), 2u) << c.session().tail();
  EXPECT_EQ(order[0], "uciok");
  EXPECT_EQ(order[1], "info string no option Nothing, ignored");
  // The held position came before the next go.
  GoAnswer next = c.go("go depth 1", answer_seconds);
  EXPECT_TRUE(legal_in(next.best, {"d2d4"})) << next.best;
}

// A stop or ponderhit that comes after a held go belongs to that go: every go gets its bestmove
// and nothing waits for a stop that has come already.
TEST_F(UciHeld, AStopOrPonderhitAfterAHeldGoEndsThatGoToo) {
  struct Case {
    const char *first, *second, *ender;
  } cases[] = {
      {"go infinite", "go infinite", "stop"},
      {"go movetime 20000", "go infinite", "stop"},
      {"go infinite", "go ponder wtime 2000 btime 2000", "ponderhit"},
      {"go ponder wtime 2000 btime 2000", "go ponder wtime 2000 btime 2000", "ponderhit"},
  };
  UciClient &c = start();
  for (const Case &k : cases) {
    c.send("position startpos");
    c.send(k.first);
    pause_ms(200);
    c.send("position startpos moves g1f3");
    c.send(k.second);
    c.send(k.ender);
    auto sent = steady::now();
    GoAnswer one = c.answer(sent, answer_seconds);
    GoAnswer two = c.answer(sent, answer_seconds);
    ASSERT_FALSE(two.best.empty()) << k.first << " / " << k.second << "\n" << c.session().tail();
    EXPECT_TRUE(legal_in(one.best, {})) << one.best;
    EXPECT_TRUE(legal_in(two.best, {"g1f3"})) << two.best;
    EXPECT_LT(two.elapsed_ms, 3000) << k.first << " / " << k.second;
    std::vector<std::string> between;
    ASSERT_TRUE(c.ready(&between, answer_seconds));
    for (const std::string &line : between) EXPECT_NE(line.compare(0, 9, "bestmove "), 0) << line;
  }
}

// quit during a search ends the program at once, whatever is held.
TEST_F(UciHeld, QuitEndsTheProgramWhateverIsHeld) {
  for (const char *go : {"go infinite", "go ponder wtime 3000 btime 3000", "go depth 1001"}) {
    UciClient &c = start();
    c.send("position startpos");
    c.send(go);
    pause_ms(200);
    c.send("setoption name Hash value 16");
    c.send("position startpos moves e2e4");
    auto sent = steady::now();
    c.send("quit");
    std::string last;
    lines_to("bestmove", &last);
    EXPECT_FALSE(last.empty()) << go;
    EXPECT_LT(ms_since(sent), 3000) << go;
    EXPECT_EQ(c.session().finish(answer_seconds), 0) << go;
  }
}

// Numbers outside a field's range are brought inside it with a note, so a go whose limit is
// out of range still ends by itself; a clock that has run over counts as 0 without a note.
TEST_F(UciHeld, GoFieldsOutOfRangeAreClampedAndTheSearchEnds) {
  struct Case {
    const char *go;
    const char *note; // the info string, "" none
  } cases[] = {
      {"go depth 0", "info string go depth: 0 clamped to 1 (the range is 1 to 64)"},
      {"go depth -3", "info string go depth: -3 clamped to 1 (the range is 1 to 64)"},
      {"go nodes 0", "info string go nodes: 0 clamped to 1 (the range is 1 to 10000000000000)"},
      {"go nodes -100",
       "info string go nodes: -100 clamped to 1 (the range is 1 to 10000000000000)"},
      {"go mate 0", "info string go mate: 0 clamped to 1 (the range is 1 to 32)"},
      {"go mate -2", "info string go mate: -2 clamped to 1 (the range is 1 to 32)"},
      {"go movetime -5", ""},
      {"go wtime -40 btime -40", ""},
      {"go wtime 1000 btime 1000 movestogo -1",
       "info string go movestogo: -1 clamped to 0 (the range is 0 to 100000)"},
      {"go depth 99999999999999999999999999 nodes 2000",
       "info string go depth: 99999999999999999999999999 clamped to 64 (the range is 1 to 64)"},
  };
  UciClient &c = start();
  c.send("position startpos moves e2e4");
  for (const Case &k : cases) {
    GoAnswer a = c.go(k.go, answer_seconds);
    ASSERT_FALSE(a.best.empty()) << k.go << ": the search did not end\n" << c.session().tail();
    EXPECT_TRUE(legal_in(a.best, {"e2e4"})) << k.go << " -> " << a.best;
    std::vector<std::string> notes;
    for (const std::string &line : a.lines)
      if (line.compare(0, 12, "info string ") == 0) notes.push_back(line);
    if (k.note[0]) {
      ASSERT_EQ(notes.size(), 1u) << k.go;
      EXPECT_EQ(notes[0], k.note);
    } else {
      EXPECT_TRUE(notes.empty()) << k.go << ": " << notes[0];
    }
  }
  // Huge clocks, move times and move counts become a week and 100000 moves, with a note each.
  c.send("go wtime 99999999999999 btime 99999999999999 movestogo 9999999 movetime 1e9");
  c.send("isready");
  std::string last;
  std::vector<std::string> before = lines_to("readyok", &last);
  ASSERT_EQ(last, "readyok");
  std::vector<std::string> expected = {
      "info string go wtime: 99999999999999 clamped to 604800000 (the range is 0 to 604800000)",
      "info string go btime: 99999999999999 clamped to 604800000 (the range is 0 to 604800000)",
      "info string go movestogo: 9999999 clamped to 100000 (the range is 0 to 100000)",
      "info string go movetime: bad number 1e9, ignored"};
  std::vector<std::string> notes;
  for (const std::string &line : before)
    if (line.compare(0, 12, "info string ") == 0) notes.push_back(line);
  EXPECT_EQ(notes, expected);
  c.send("stop");
  EXPECT_FALSE(c.answer(steady::now(), answer_seconds).best.empty());
}

} // namespace
