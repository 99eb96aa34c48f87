// ics_mode_test.cpp: the plain ICS mode as a protocol-1 GUI uses it: "new" leaves force mode,
// the editor prompts nothing, a word that is no move is not answered as a refused move, and the
// program's mate or stalemate ends with a result line.
#include <gtest/gtest.h>

#include <string>

#include "xboard/xboard_session.h"

namespace {

constexpr size_t npos = std::string::npos;

class IcsMode : public XboardTest {
protected:
  // Starts the program in ICS mode at a small fixed depth, with the input given, and returns
  // everything it wrote after "Chess".
  std::string run_ics(const std::string &typed) {
    start({"sd=3"}, false);
    send("ics");
    EXPECT_TRUE(session->type(typed));
    EXPECT_EQ(session->finish(60), 0);
    const std::string &out = session->output();
    size_t at = out.find("Chess\n");
    return at == npos ? out : out.substr(at + 6);
  }
};

TEST_F(IcsMode, NewLeavesForceMode) {
  std::string out = run_ics("force\ne2e4\ne7e5\nnew\ne2e4\nend\n");
  // After "new" the reply comes: "1. e2e4" then "1. ... <move>".
  size_t after_new = out.find("1. e2e4\n", out.find("1. e7e5\n"));
  ASSERT_NE(after_new, npos) << out;
  EXPECT_NE(out.find("1. ... ", after_new), npos) << out;
}

TEST_F(IcsMode, GoLeavesForceMode) {
  std::string out = run_ics("force\ne2e4\ngo\nend\n");
  EXPECT_NE(out.find("1. ... "), npos) << out;
}

TEST_F(IcsMode, TheEditorIsSilent) {
  std::string out = run_ics("force\nedit\n#\nKe1\nc\nKe8\n.\ne1e2\nend\n");
  EXPECT_EQ(out.find("edit"), npos) << out;
  // The move after the editor is read as a move of the edited position.
  EXPECT_NE(out.find("1. e1e2\n"), npos) << out;
}

TEST_F(IcsMode, WordsThatAreNoMoves) {
  // Protocol-1 GUIs send these; none may read as a refused move. A move-shaped text that the
  // program refuses is still answered "illegal move.".
  std::string out = run_ics("force\nprotover 2\nrating 2000 1900\npost\nhard\ncomputer\n"
                            "accepted ping\ne2e5\nNf3\ne2e4\nend\n");
  for (const char *word : {"protover", "rating", "post", "hard", "computer", "accepted"})
    EXPECT_NE(out.find("Error (unknown command): " + std::string(word) + "\n"), npos)
        << word << " in " << out;
  // The arguments went with their command: "2", "2000" and "ping" are no words of their own.
  EXPECT_EQ(out.find("2000"), npos) << out;
  EXPECT_EQ(out.find(": ping"), npos) << out;
  EXPECT_NE(out.find("illegal move.\nillegal move.\n1. e2e4\n"), npos) << out;
}

TEST_F(IcsMode, TheProgramsMateAndStalemateEndWithAResultLine) {
  struct {
    const char *setup;
    const char *result;
  } cases[] = {
      {"setboard 6k1/5ppp/8/8/8/8/8/R5K1 w\n", "1-0 {White mates}\n"},
      {"setboard r5k1/8/8/8/8/8/5PPP/6K1 b\n", "0-1 {Black mates}\n"},
      // Stalemated by the opponent's move: no move, and the result says so.
      {"setboard 7k/4Q3/6K1/8/8/8/8/8 w\nforce\ne7f7\n", "stalemate\n1/2-1/2 {Stalemate}\n"},
  };
  for (const auto &c : cases) {
    TearDown();
    SetUp();
    std::string out = run_ics(std::string(c.setup) + "go\nend\n");
    EXPECT_NE(out.find(c.result), npos) << c.setup << out;
  }
  // Mated by the opponent's move: the program has no move and says how the game ended.
  TearDown();
  SetUp();
  std::string out = run_ics("force\nf2f3\ne7e5\ng2g4\nwhite\nd8h4\nend\n");
  EXPECT_NE(out.find("0-1 {Black mates}\n"), npos) << out;
}

} // namespace
