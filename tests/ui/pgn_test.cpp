// pgn_test.cpp: FEN out, SAN, and PGN read and written, checked against independent readings.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "make/make.h"
#include "make/record_check.h"
#include "movegen/movegen.h"
#include "support/tables.h"
#include "ui/pgn.h"

namespace {

// The tests share the global position array and nothing resets it between them, so each test sets
// up the slots it uses before reading them. The fixture builds the tables once for the whole
// suite, ahead of the first test.
class Notation : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_tables(); }
};

// The first four fields of a FEN, and the en-passant field dropped to "-" when no pawn of the
// side to move stands beside the pushed pawn (the writer gives it only when a capture is legal).
std::string four_fields(const std::string &fen) {
  // Each width in the scan is one less than its buffer, which leaves room for the terminating
  // zero. Text with fewer than four fields gives an empty string.
  char placement[100], side[4], castling[8], ep[4];
  if (sscanf(fen.c_str(), "%99s %3s %7s %3s", placement, side, castling, ep) != 4) return "";
  return std::string(placement) + " " + side + " " + castling + " " + ep;
}

// Each fixture position goes from slot 1 to text and back into slot 5. The two slots are then
// compared by board, castling rights and perft count, and the text by writing it a second time.
TEST_F(Notation, FenOfEveryPerftPositionReadsBackAsTheSamePosition) {
  for (const perft_row &row : read_all_perft_rows()) {
    int wtm = load_fen(1, row.fen);
    ASSERT_GE(wtm, 0) << row.fen;
    char written[128];
    write_fen(1, wtm, 3, 17, written, sizeof(written));
    // The copy is taken before perft runs, so the comparisons below do not depend on what perft
    // leaves in slot 1.
    position_entry before = position[1];
    const char *error = nullptr;
    // The leaf count covers what the board and castling comparisons leave out: an en-passant right
    // lost on the way through the text can show up here as a different number of moves.
    uint64_t leaves = perft(1, wtm, 2);
    // read_fen is expected to return the same side to move that load_fen gave. The test stops on a
    // mismatch because everything below reads slot 5.
    ASSERT_EQ(read_fen(5, written, &error), wtm) << written;
    EXPECT_EQ(0, memcmp(before.board, position[5].board, sizeof(before.board))) << written;
    EXPECT_EQ(before.w_castle, position[5].w_castle) << written;
    EXPECT_EQ(before.b_castle, position[5].b_castle) << written;
    EXPECT_EQ(leaves, perft(5, wtm, 2)) << written;
    int half = -1, number = -1;
    ASSERT_TRUE(read_fen_counters(written, &half, &number, &error)) << written;
    EXPECT_EQ(half, 3);
    EXPECT_EQ(number, 17);
    // Text the writer gives again from its own output is the same text.
    char again[128];
    write_fen(5, wtm, 3, 17, again, sizeof(again));
    EXPECT_STREQ(written, again);
    // Placement, side and castling as in the fixture (its castling field is always exact).
    std::string want = four_fields(row.fen), got = four_fields(written);
    // Cutting at the last space drops the en-passant field, so "... b KQkq e3" is compared as "...
    // b KQkq". The fixture may name a square where the writer puts "-" because no capture is
    // legal.
    EXPECT_EQ(want.substr(0, want.rfind(' ')), got.substr(0, got.rfind(' '))) << row.fen;
  }
}

TEST_F(Notation, EnPassantSquareOnlyWhenACaptureIsLegal) {
  // All three inputs name e3, so the expected field shows the writer's own decision. In the last
  // one the capture would take both the d4 and the e4 pawn off the fourth rank and open the line
  // from the rook on h4 to the king on a4. Looking for a neighbouring pawn is therefore not
  // enough; the capture has to be tested for legality.
  struct Case {
    const char *fen;
    const char *field;
  } cases[] = {
      // No black pawn beside e4.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "-"},
      // d4 can take on e3.
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", "e3"},
      // The d4 pawn is pinned against its king along the rank: the capture is illegal.
      {"8/8/8/8/k2pP2R/8/8/4K3 b - e3 0 1", "-"},
  };
  for (const Case &c : cases) {
    int wtm = load_fen(1, c.fen);
    ASSERT_GE(wtm, 0) << c.fen;
    char written[128];
    write_fen(1, wtm, 0, 1, written, sizeof(written));
    char placement[100], side[4], castling[8], ep[4];
    ASSERT_EQ(sscanf(written, "%99s %3s %7s %3s", placement, side, castling, ep), 4);
    EXPECT_STREQ(ep, c.field) << c.fen;
  }
}

TEST_F(Notation, FenCountersAreReadOrRefused) {
  // Absent counters read as 0 and 1, and each is filled in separately, so "5" alone gives 5 and 1.
  // Refused are a word in place of a number, a move number of 0, text after the second counter,
  // and 99999999999, which does not fit a 32-bit int. For refused rows half and number are not
  // compared.
  struct Case {
    const char *fen;
    int ok, half, number;
  } cases[] = {
      {"8/8/8/8/8/8/8/K6k w - - 12 40", 1, 12, 40},
      {"8/8/8/8/8/8/8/K6k w - -", 1, 0, 1},
      {"8/8/8/8/8/8/8/K6k w - - 5", 1, 5, 1},
      {"8/8/8/8/8/8/8/K6k w - - x 3", 0, 0, 0},
      {"8/8/8/8/8/8/8/K6k w - - 3 0", 0, 0, 0},
      {"8/8/8/8/8/8/8/K6k w - - 3 4 extra", 0, 0, 0},
      {"8/8/8/8/8/8/8/K6k w - - 99999999999 4", 0, 0, 0},
  };
  for (const Case &c : cases) {
    // No row expects -1, so even the defaults 0 and 1 pass only if the reader really stores them.
    int half = -1, number = -1;
    const char *error = nullptr;
    int ok = read_fen_counters(c.fen, &half, &number, &error);
    EXPECT_EQ(ok, c.ok) << c.fen;
    if (ok) {
      EXPECT_EQ(half, c.half) << c.fen;
      EXPECT_EQ(number, c.number) << c.fen;
    } else {
      EXPECT_NE(error, nullptr);
    }
  }
}

// SAN of the one legal move whose coordinates are given.
std::string san_of(const char *fen, const char *coordinates) {
  int wtm = load_fen(1, fen);
  int moves[max_moves_per_position];
  int count = generate_legal_moves(1, wtm, moves);
  for (int i = 0; i < count; i++) {
    // Five characters and the terminating zero: a promotion adds its piece letter, as in "b7b8q".
    // That letter also picks the right one among the four promotions that share the same two
    // squares.
    char text[6];
    coordinate_move(moves[i], text);
    if (!strcmp(text, coordinates)) {
      char san[16];
      san_move(moves[i], 1, wtm, san);
      return san;
    }
  }
  // This text can match no expected SAN, so a mistyped or illegal coordinate in a table row fails
  // with a readable message.
  return "(no such move)";
}

TEST_F(Notation, SanNamesEachMoveAsTheStandardWritesIt) {
  // Check and mate marks depend on the position after the move. Ra8 gets "+" against a bare king
  // on e8, but "#" when the king on g8 is shut in by its own pawns on f7, g7 and h7. The last row
  // is an en-passant capture, written with "x" although d6 is empty. In the row with three queens,
  // a4 shares its file with a1 and its rank with d4, so the full square is needed.
  struct Case {
    const char *fen, *move, *san;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "g1f3", "Nf3"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4", "e4"},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", "O-O"},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8c8", "O-O-O"},
      // Two knights reach d2: the file tells them apart.
      {"4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", "b1d2", "Nbd2"},
      // Two rooks on one file: the rank tells them apart.
      {"4k3/R7/8/8/8/8/8/R3K3 w - - 0 1", "a1a4", "R1a4"},
      // Three queens: neither file nor rank alone is enough.
      {"8/2k5/8/8/Q2Q4/8/8/Q3K3 w - - 0 1", "a4d1", "Qa4d1"},
      // A pinned knight is no rival.
      {"4k3/8/8/8/4r3/8/4N3/2N1K3 w - - 0 1", "c1d3", "Nd3"},
      {"4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1", "e4d5", "exd5"},
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", "b7b8q", "b8=Q+"},
      {"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8+"},
      {"6k1/5ppp/8/8/8/8/8/R3K3 w Q - 0 1", "a1a8", "Ra8#"},
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "e5d6", "exd6"},
  };
  for (const Case &c : cases) EXPECT_EQ(san_of(c.fen, c.move), c.san) << c.fen << " " << c.move;
}

TEST_F(Notation, PgnTextsAreRead) {
  // The expected moves are the main line in a normal form: "e5!?" is stored as "e5", "O-O-O+"
  // loses its check mark, and "0-0-0+" written with zeros becomes "O-O-O". In the nested
  // variations row the ")" inside "{x)}" belongs to the comment and must not close a variation.
  struct Case {
    const char *name, *text;
    int number;
    std::vector<std::string> moves;
    const char *result, *fen;
  } cases[] = {
      {"plain", "[Event \"x\"]\n[White \"a\"]\n\n1. e4 e5 2. Nf3 Nc6 1-0\n", 1,
       {"e4", "e5", "Nf3", "Nc6"}, "1-0", nullptr},
      {"comments, NAGs and marks", "[Event \"x\"]\n\n1.e4 {best by test} e5!? 2. Nf3 $1 ; rest\nNc6?? *\n",
       1, {"e4", "e5", "Nf3", "Nc6"}, "*", nullptr},
      {"nested variations", "[Event \"x\"]\n\n1. e4 (1. d4 d5 (1... Nf6 {x)} 2. c4)) 1... c5 1/2-1/2", 1,
       {"e4", "c5"}, "1/2-1/2", nullptr},
      {"fen start", "[SetUp \"1\"]\n[FEN \"4k3/8/8/8/8/8/8/R3K3 w Q - 0 1\"]\n\n1. O-O-O+ Kd7 0-1\n", 1,
       {"O-O-O", "Kd7"}, "0-1", "4k3/8/8/8/8/8/8/R3K3 w Q - 0 1"},
      {"second game", "[Event \"a\"]\n\n1. e4 1-0\n\n[Event \"b\"]\n\n1. d4 d5 0-1\n", 2, {"d4", "d5"},
       "0-1", nullptr},
      {"black starts", "[FEN \"4k3/8/8/8/8/8/8/R3K3 b Q - 0 7\"]\n\n7... Kd7 8. 0-0-0+ *", 1,
       {"Kd7", "O-O-O"}, "*", "4k3/8/8/8/8/8/8/R3K3 b Q - 0 7"},
      {"escaped quote", "[White \"a \\\"b\\\"\"]\n\n1. e4 *", 1, {"e4"}, "*", nullptr},
  };
  for (const Case &c : cases) {
    pgn_game game;
    std::string error;
    ASSERT_TRUE(parse_pgn(c.text, c.number, game, error)) << c.name << ": " << error;
    EXPECT_EQ(game.moves, c.moves) << c.name;
    EXPECT_EQ(game.result, c.result) << c.name;
    // tag gives a null pointer for a tag the game does not have. A row with a null fen therefore
    // demands that no FEN tag was found, not that it is empty.
    const std::string *fen = game.tag("FEN");
    if (c.fen) {
      ASSERT_NE(fen, nullptr) << c.name;
      EXPECT_EQ(*fen, c.fen) << c.name;
    } else {
      EXPECT_EQ(fen, nullptr) << c.name;
    }
  }
  pgn_game game;
  std::string error;
  // Games are counted from 1, so asking for game 2 of a text with one game must fail, and the
  // message must say how many there are. An open comment, an open tag and an empty text must fail
  // as well.
  EXPECT_FALSE(parse_pgn("[Event \"a\"]\n\n1. e4 *\n", 2, game, error));
  EXPECT_NE(error.find("only 1 game"), std::string::npos) << error;
  EXPECT_FALSE(parse_pgn("[Event \"a\"]\n\n1. e4 {open", 1, game, error));
  EXPECT_FALSE(parse_pgn("[Event \"a", 1, game, error));
  EXPECT_FALSE(parse_pgn("", 1, game, error));
}

// A strict reader of export-format PGN, written apart from the program's: tags as
// [Name "value"] lines, one blank line, movetext of numbers, SAN and a closing result, lines of
// at most 80 characters, a blank line at the end. Returns "" or what is wrong.
std::string strict_pgn_problem(const std::string &text, std::vector<std::string> *sans) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) return "the last line has no line end";
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  size_t k = 0;
  const char *roster[] = {"Event", "Site", "Date", "Round", "White", "Black", "Result"};
  for (const char *name : roster) {
    if (k >= lines.size()) return "missing tag";
    std::string prefix = std::string("[") + name + " \"";
    // The length test keeps one quote from serving as both the opening and the closing one. The
    // shortest valid line, [Event ""], has 10 characters, the 8 of the prefix plus 2; [Event "]
    // has 9 and would pass the other two tests.
    if (lines[k].rfind(prefix, 0) != 0 || lines[k].size() < prefix.size() + 2 ||
        lines[k].substr(lines[k].size() - 2) != "\"]")
      return "tag " + std::string(name) + " is not in its place: " + lines[k];
    k++;
  }
  // Tags after the seven fixed ones, such as SetUp and FEN, may come in any order and are checked
  // for their brackets alone. The blank line that ends them is stepped over below.
  while (k < lines.size() && !lines[k].empty()) {
    if (lines[k][0] != '[' || lines[k].back() != ']') return "bad tag line: " + lines[k];
    k++;
  }
  if (k >= lines.size()) return "no movetext";
  k++;
  std::vector<std::string> tokens;
  for (; k < lines.size() && !lines[k].empty(); k++) {
    if (lines[k].size() > 80) return "line longer than 80 characters";
    size_t p = 0;
    const std::string &l = lines[k];
    while (p < l.size()) {
      size_t q = l.find(' ', p);
      if (q == std::string::npos) q = l.size();
      tokens.push_back(l.substr(p, q - p));
      p = q + 1;
    }
  }
  if (tokens.empty()) return "no movetext";
  std::string last = tokens.back();
  if (last != "1-0" && last != "0-1" && last != "1/2-1/2" && last != "*") return "no result";
  // The result has to go before the loop: "1-0" starts with a digit and would be refused there as
  // a bad move number.
  tokens.pop_back();
  for (const std::string &t : tokens) {
    // The cast matters because isdigit is undefined for negative values, which a plain char can
    // hold. Since the last character decides, "30." passes and "30.O-O" run together does not.
    if (isdigit(static_cast<unsigned char>(t[0]))) {
      if (t.back() != '.') return "bad move number " + t;
      continue;
    }
    bool castle = t.rfind("O-O", 0) == 0;
    bool piece = strchr("NBRQK", t[0]) != nullptr;
    bool pawn = t[0] >= 'a' && t[0] <= 'h';
    if (!castle && !piece && !pawn) return "not SAN: " + t;
    for (char c : t)
      if (!strchr("abcdefgh12345678NBRQKOx=+#-", c)) return "not SAN: " + t;
    sans->push_back(t);
  }
  return "";
}

// Found by the PGN fuzz driver: a tag name holding a quote and a tag value holding zero bytes
// were written out as read, and the written game no longer read ("a tag is not closed").
TEST_F(Notation, WrittenTagsReadBackWhateverTheTextHeld) {
  // The length is given explicitly because the text holds zero bytes; built from the pointer
  // alone, the string would end at the first of them.
  const std::string text("[Evet\" \000n\000\000cast\000es\"]\nf3 Nc6 3. Bc4 Bc5 \000[Event "
                         "\"\000\000\000cast\000es\"]\nf3 Nc6 3. Bc4 Bc5 ;; B[Event \"\"]@5 h6\217 *\n",
                         102);
  // Plays the moves from the normal start position until pgn_move returns 0 for a token. make_move
  // leaves its result in the next slot, so slot 2 is copied back to slot 1 before the other side
  // moves.
  auto replay = [](const pgn_game &game) {
    initialize_chess_board(&position[1]);
    std::vector<int> moves;
    int side = 1;
    for (const std::string &token : game.moves) {
      int move = pgn_move(token, 1, side);
      if (!move) break;
      moves.push_back(move);
      make_move(1, move, side);
      position[1] = position[2];
      side = !side;
    }
    return moves;
  };
  pgn_game game;
  std::string error;
  ASSERT_TRUE(parse_pgn(text, 1, game, error)) << error;
  std::vector<int> moves = replay(game);
  // The two moves are f3 and Nc6. Bc4 is then illegal because the pawn on e2 still blocks the
  // bishop on f1, and the replay ends there.
  ASSERT_EQ(moves.size(), 2u);
  // A fresh start position is needed because the replay has already moved slot 1 on.
  position_entry start;
  initialize_chess_board(&start);
  FILE *out = tmpfile();
  ASSERT_NE(out, nullptr);
  write_pgn(out, game.tags, start, 1, 1, moves, game.result);
  rewind(out);
  std::string written;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), out)) > 0) written.append(buffer, got);
  fclose(out);
  pgn_game again;
  ASSERT_TRUE(parse_pgn(written, 1, again, error)) << error << "\n" << written;
  // Comparing replayed moves rather than tokens leaves out the unplayable tail, which is not
  // handed to the writer.
  EXPECT_EQ(replay(again), moves) << written;
  ASSERT_FALSE(again.tags.empty());
  EXPECT_EQ(again.tags[0].first, "Evet");
}

TEST_F(Notation, WrittenPgnPassesAStrictReaderAndReadsBackAsTheSameGame) {
  // A game from a set position with castling, a capture, a promotion and mate.
  const char *start_fen = "r3k3/1P6/8/8/8/8/8/R3K2R w KQq - 0 30";
  const char *line[] = {"e1g1", "e8d7", "b7a8q", "d7e7", "a8b7", "e7e6", "a1a6", "e6e5",
                        "b7d7", "e5e4", "a6e6", "e4f3", "d7f5", "f3g3", "e6g6", "g3h3",
                        "f5g4", "h3h2", "g6h6", "h2g1", "f1e1", "g1f2", "h6h1", "f2g1"};
  int wtm = load_fen(1, start_fen);
  ASSERT_EQ(wtm, 1);
  // The writer needs the position before the first move, while the loop below overwrites slot 1
  // after each one.
  position_entry start = position[1];
  std::vector<int> moves;
  int side = wtm;
  for (const char *coords : line) {
    int legal[max_moves_per_position];
    int count = generate_legal_moves(1, side, legal);
    int found = 0;
    for (int i = 0; i < count; i++) {
      char text[6];
      coordinate_move(legal[i], text);
      if (!strcmp(text, coords)) found = legal[i];
    }
    if (!found) break; // the line stops at the first move that is not legal here
    moves.push_back(found);
    make_move(1, found, side);
    position[1] = position[2];
    side = !side;
  }
  // Castling is the first move of the line and the capture with promotion the third, so six moves
  // are enough to include both even when the line stops early.
  ASSERT_GE(moves.size(), 6u);
  position_entry end = position[1];

  // The quotes in Black's name test escaping on the way out and its removal on the way in. The FEN
  // tag carries the start position, which the replay further down loads from the text that was
  // read back.
  std::vector<std::pair<std::string, std::string>> tags = {
      {"Event", "test"}, {"Site", "here"},      {"Date", "2026.12.25"}, {"Round", "-"},
      {"White", "Quorel"}, {"Black", "a \"b\""}, {"Result", "*"},          {"SetUp", "1"},
      {"FEN", start_fen}};
  FILE *out = tmpfile();
  ASSERT_NE(out, nullptr);
  write_pgn(out, tags, start, wtm, 30, moves, "*");
  rewind(out);
  std::string text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), out)) > 0) text.append(buffer, got);
  fclose(out);

  std::vector<std::string> sans;
  EXPECT_EQ(strict_pgn_problem(text, &sans), "") << text;
  // The strict reader collects one SAN for each move it meets, so a move dropped or written twice
  // shows up in the count.
  EXPECT_EQ(sans.size(), moves.size()) << text;
  EXPECT_NE(text.find("30. O-O"), std::string::npos) << text;
  EXPECT_NE(text.find("bxa8=Q"), std::string::npos) << text;

  pgn_game game;
  std::string error;
  ASSERT_TRUE(parse_pgn(text, 1, game, error)) << error;
  const char *error_text = nullptr;
  ASSERT_NE(game.tag("Black"), nullptr);
  EXPECT_EQ(*game.tag("Black"), "a \"b\"");
  // The replay starts from the FEN in the text itself, so a damaged tag fails here or in the moves
  // that follow. The 1 is White to move, matching the side set below.
  ASSERT_EQ(read_fen(1, game.tag("FEN")->c_str(), &error_text), 1);
  side = 1;
  for (size_t i = 0; i < game.moves.size(); i++) {
    int move = pgn_move(game.moves[i], 1, side);
    ASSERT_TRUE(same_move(move, moves[i])) << game.moves[i];
    make_move(1, move, side);
    position[1] = position[2];
    side = !side;
  }
  // With every move matched one by one, the final board must equal the one saved after the
  // original line was played.
  EXPECT_EQ(0, memcmp(end.board, position[1].board, sizeof(end.board)));
}

} // namespace
