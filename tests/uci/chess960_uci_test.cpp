// chess960_uci_test.cpp: UCI_Chess960 through the program's standard input and output: the
// option, castling written and read as the king taking its own rook, Shredder-FEN positions.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tables.h"
#include "uci/client_fixture.h"
#include "uci/uci_client.h"

namespace {

// Castling is the only mate: the rook lands on f1 under the king on f8.
constexpr const char *castling_mate = "4rkr1/4p1p1/8/8/8/8/8/4K2R w";

class UciChess960 : public UciClientTest {
protected:
  UciChess960() : UciClientTest("quorel_uci_chess960_") {}
  void SetUp() override {
    UciClientTest::SetUp();
    start(&handshake_lines);
  }

  std::vector<std::string> handshake_lines;
};

TEST_F(UciChess960, TheOptionIsDeclaredOffAndCastlingIsWrittenAsTheKingTakingItsRook) {
  EXPECT_NE(std::find(handshake_lines.begin(), handshake_lines.end(),
                      "option name UCI_Chess960 type check default false"),
            handshake_lines.end());
  UciClient &c = *client;
  c.send(std::string("position fen ") + castling_mate + " K - 0 1");
  EXPECT_EQ(c.go("go depth 3").best, "e1g1");
  c.send("setoption name UCI_Chess960 value true");
  c.send(std::string("position fen ") + castling_mate + " H - 0 1");
  EXPECT_EQ(c.go("go depth 3").best, "e1h1");
  c.send(std::string("position fen ") + castling_mate + " K - 0 1"); // X-FEN: the outermost rook
  EXPECT_EQ(c.go("go depth 3").best, "e1h1");
  c.send("setoption name UCI_Chess960 value false");
  c.send(std::string("position fen ") + castling_mate + " K - 0 1");
  EXPECT_EQ(c.go("go depth 3").best, "e1g1");
}

TEST_F(UciChess960, MovesTakeTheKingTakesRookForm) {
  UciClient &c = *client;
  c.send("setoption name UCI_Chess960 value true");
  struct Case {
    const char *position;
    bool taken;
  } cases[] = {
      {"position fen 1r4kr/pppppppp/8/8/8/8/PPPPPPPP/1R4KR w HBhb - 0 1 moves g1h1 g8b8", true},
      {"position startpos moves e2e4 e7e5 g1f3 g8f6 f1c4 f8c5 e1h1 e8h8", true},
      {"position startpos moves e2e4 e7e5 g1f3 b8c6 f1c4 g8f6 e1g1", false}, // normal chess's form
  };
  for (const Case &k : cases) {
    c.send(k.position);
    GoAnswer a = c.go("go depth 2");
    bool refused = false;
    for (const std::string &l : a.lines) refused |= l.find("info string") != std::string::npos;
    EXPECT_EQ(refused, !k.taken) << k.position;
    EXPECT_NE(a.best, "0000") << k.position;
    EXPECT_EQ(a.best.size(), 4u) << k.position;
  }
}

} // namespace
