// polyglot_test.cpp: Polyglot books: the format's keys, a book made by "polyglot make-book"
// (tests/data/polyglot), the weighted choice, damaged files, books told apart by content, the
// BookFile option, and book.bin found beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "book/book.h"
#include "book/book_fixture.h"
#include "book/polyglot.h"
#include "make/make.h"
#include "movegen/movegen.h"
#include "notation/notation.h"
#include "search/search.h"
#include "support/tables.h"
#include "uci/uci_client.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

const char *start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";
const fs::path fixture = fs::path(QUOREL_TEST_DATA) / "polyglot" / "games.bin";
const fs::path fixture_games = fs::path(QUOREL_TEST_DATA) / "polyglot" / "games.pgn";

// One entry as the file stores it.
std::string entry_bytes(uint64_t key, unsigned move, unsigned weight) {
  std::string bytes(16, '\0');
  for (int i = 0; i < 8; i++) bytes[i] = static_cast<char>(key >> (56 - 8 * i));
  bytes[8] = static_cast<char>(move >> 8);
  bytes[9] = static_cast<char>(move);
  bytes[10] = static_cast<char>(weight >> 8);
  bytes[11] = static_cast<char>(weight);
  return bytes;
}

// The format's move field of a coordinate text (e2e4, a7a8q).
unsigned polyglot_move(const std::string &text) {
  int from = (text[0] - 'a') + 8 * (text[1] - '1'), to = (text[2] - 'a') + 8 * (text[3] - '1');
  unsigned promotion = text.size() > 4 ? std::string(" nbrq").find(text[4]) : 0;
  return static_cast<unsigned>(to | from << 6) | promotion << 12;
}

// A game of the fixture's text: its moves and the result.
struct Game {
  std::vector<std::string> moves;
  std::string result;
};

std::vector<Game> read_games(const fs::path &path) {
  std::ifstream in(path);
  std::vector<Game> games;
  Game game;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '[') continue;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      if (word == "1-0" || word == "0-1" || word == "1/2-1/2") {
        game.result = word;
        games.push_back(game);
        game = Game{};
      } else if (!isdigit(static_cast<unsigned char>(word[0]))) {
        game.moves.push_back(word);
      }
    }
  }
  return games;
}

// Every test runs in a folder of its own, with no book open and no program folder.
class PolyglotBook : public BookFolderTest {
protected:
  PolyglotBook() : BookFolderTest("quorel_polyglot_") {}
  void SetUp() override {
    BookFolderTest::SetUp();
    set_program_folder("");
  }

  // Makes position[1] the root from FEN with its legal moves in first[1] .. last[1]; returns
  // the side to move.
  static int set_root(const std::string &fen) {
    int wtm = set_position_from_fen(1, fen);
    fill_root_moves(wtm);
    return wtm;
  }
  static void fill_root_moves(int wtm) {
    first[0] = last[0] = move_list;
    first[1] = move_list;
    last[1] = first[1] + generate_legal_moves(1, wtm, first[1]);
  }
  // Plays moves (either notation) from the start position into position[1]; returns the side
  // to move after them.
  static int play(const std::vector<std::string> &moves) {
    initialize_chess_board(&position[1]);
    int side = 1;
    for (const std::string &text : moves) {
      int move = input_move(text.c_str(), 1, side, 1);
      if (!move) move = input_move_ics(text.c_str(), 1, side, 1);
      EXPECT_NE(move, 0) << text;
      make_move(1, move, side);
      position[1] = position[2];
      side = !side;
    }
    return side;
  }
  // The book's move at the root as coordinates, "" when it has none.
  static std::string book_choice(int wtm) {
    ::testing::internal::CaptureStdout();
    int found = book(wtm);
    ::testing::internal::GetCapturedStdout();
    return found ? output_move_ics(principal_variation[1].path[1], 1, wtm) : "";
  }
  // Opens a book file by name, keeping what was printed.
  static std::string open_path(const fs::path &path) {
    ::testing::internal::CaptureStdout();
    open_book_path(path.c_str());
    return ::testing::internal::GetCapturedStdout();
  }
};

// The test keys the format's documentation lists, reached from FEN and by playing the moves
// (castling rights lost by king and rook moves, en-passant files only beside a pawn that can
// take).
TEST_F(PolyglotBook, KeysOfTheFormatsExamplePositions) {
  struct Case {
    std::vector<std::string> moves;
    const char *fen;
    uint64_t key;
  } cases[] = {
      {{}, "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", 0x463b96181691fc9cULL},
      {{"e2e4"}, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3", 0x823c9b50fd114196ULL},
      {{"e2e4", "d7d5"},
       "rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6",
       0x0756b94461c50fb0ULL},
      {{"e2e4", "d7d5", "e4e5"},
       "rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq -",
       0x662fafb965db29d4ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5"},
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6",
       0x22a48b5a8e47ff78ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2"},
       "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq -",
       0x652a607ca3f242c1ULL},
      {{"e2e4", "d7d5", "e4e5", "f7f5", "e1e2", "e8f7"},
       "rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - -",
       0x00fdd303c946bdd9ULL},
      {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"},
       "rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3",
       0x3c8123ea7b067637ULL},
      {{"a2a4", "b7b5", "h2h4", "b5b4", "c2c4", "b4c3", "a1a3"},
       "rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq -",
       0x5c3f9b829b279560ULL},
  };
  for (const Case &c : cases) {
    int wtm = set_position_from_fen(1, c.fen);
    EXPECT_EQ(polyglot_key(position[1], wtm), c.key) << c.fen;
    wtm = play(c.moves);
    EXPECT_EQ(polyglot_key(position[1], wtm), c.key) << "played to " << c.fen;
  }
}

// The move field: castling is the king taking its own rook, never its two-square step;
// promotions name their piece.
TEST_F(PolyglotBook, MovesOfTheFormat) {
  struct Case {
    const char *fen, *move, *entry;
    bool same;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", "e1h1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O-O", "e1a1", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O", "e8h8", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq -", "O-O-O", "e8a8", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "O-O", "e1g1", false},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq -", "Kf1", "e1f1", true},
      {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8=Q", "b7b8q", true},
      {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8=N", "b7b8n", true},
      {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8=N", "b7b8q", false},
      {"4k3/1P6/8/8/8/8/8/4K3 w - -", "b8=Q", "b7b8", false},
      {start_fen, "e4", "e2e4", true},
      {start_fen, "e4", "e2e3", false},
  };
  for (const Case &c : cases) {
    int wtm = set_position_from_fen(1, c.fen);
    int move = input_move(c.move, 1, wtm, 1);
    ASSERT_NE(move, 0) << c.move;
    EXPECT_EQ(polyglot_move_is(polyglot_move(c.entry), move), c.same) << c.move << " " << c.entry;
  }
  EXPECT_FALSE(polyglot_move_is(polyglot_move("e2e4") | 0x8000u, input_move("e4", 1, 1, 1)));
}

// The fixture was made by "polyglot make-book -min-game 1" from games.pgn, which scores a move
// 2 per win and 1 per draw of its side and drops moves of weight 0. At every position of those
// games the book has a move exactly when a side that did not lose played on from there, and its
// move is one the games played there: this checks the keys through castling, en passant and a
// promotion, and the castling entries e1h1, e8h8, e1a1 and e8a8.
TEST_F(PolyglotBook, BookMadeByPolyglotMakeBook) {
  std::vector<Game> games = read_games(fixture_games);
  ASSERT_EQ(games.size(), 9u);
  std::map<uint64_t, std::set<std::string>> played; // continuations, as coordinates
  std::map<uint64_t, bool> scored;                  // a side that did not lose played on
  std::map<uint64_t, std::vector<std::string>> line_to;
  for (const Game &g : games) {
    for (size_t n = 0; n < g.moves.size(); n++) {
      std::vector<std::string> before(g.moves.begin(), g.moves.begin() + n);
      int wtm = play(before);
      uint64_t key = polyglot_key(position[1], wtm);
      int move = input_move(g.moves[n].c_str(), 1, wtm, 1);
      ASSERT_NE(move, 0) << g.moves[n];
      played[key].insert(output_move_ics(move, 1, wtm));
      bool lost = g.result == (wtm ? "0-1" : "1-0");
      scored[key] = scored[key] || !lost;
      line_to[key] = before;
    }
  }
  ASSERT_EQ(open_path(fixture), ""); // nothing printed: the book is taken
  ASSERT_NE(book_file, nullptr);
  EXPECT_EQ(polyglot_entries, static_cast<long long>(fs::file_size(fixture) / 16));
  EXPECT_EQ(book_file_size, 0);
  std::set<std::string> castlings;
  for (int random : {0, 1}) {
    book_random = random;
    for (const auto &[key, moves] : played) {
      int wtm = play(line_to[key]);
      fill_root_moves(wtm);
      std::string chosen = book_choice(wtm);
      EXPECT_EQ(!chosen.empty(), scored[key]) << "after " << line_to[key].size() << " plies";
      if (chosen.empty()) continue;
      EXPECT_TRUE(moves.count(chosen)) << chosen;
      int move = principal_variation[1].path[1];
      if (moved_piece(move) == king && std::abs(to_square(move) - from_square(move)) == 2)
        castlings.insert(std::string(wtm ? "white " : "black ") + output_move(move, 1, wtm));
    }
  }
  EXPECT_EQ(castlings,
            (std::set<std::string>{"white o-o", "white o-o-o", "black o-o", "black o-o-o"}));
}

// The weights of the start position, read from the fixture: 1. e4 won four games and drew one,
// 1. d4 won one and drew one, so e4 weighs three times as much.
TEST_F(PolyglotBook, WeightsAsTheGamesGaveThem) {
  FILE *file = fopen(fixture.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char why[200];
  long long entries = identify_polyglot(file, why, sizeof(why));
  ASSERT_GT(entries, 0);
  polyglot_entry found[polyglot_max_entries];
  int wtm = set_position_from_fen(1, start_fen);
  int count = polyglot_probe(file, entries, polyglot_key(position[1], wtm), found);
  fclose(file);
  std::map<std::string, int> weights;
  for (int i = 0; i < count; i++) {
    unsigned m = found[i].move;
    std::string text = {static_cast<char>('a' + ((m >> 6) & 7)),
                        static_cast<char>('1' + ((m >> 9) & 7)), static_cast<char>('a' + (m & 7)),
                        static_cast<char>('1' + ((m >> 3) & 7))};
    weights[text] = found[i].weight;
  }
  ASSERT_EQ(weights.size(), 2u);
  ASSERT_GT(weights["d2d4"], 0);
  EXPECT_EQ(weights["e2e4"], 3 * weights["d2d4"]);
}

// The weighted draw: over every value of the draw each move is picked as many times as its
// weight; weight 0 never; nothing when all weigh 0.
TEST_F(PolyglotBook, WeightedPick) {
  struct Case {
    std::vector<int> weights;
  } cases[] = {{{1}}, {{3, 1}}, {{0, 5, 0, 2}}, {{7, 7, 7}}, {{65535, 1, 300}}, {{0, 0}}};
  for (const Case &c : cases) {
    uint64_t total = 0;
    for (int w : c.weights) total += static_cast<uint64_t>(w);
    std::vector<int> picked(c.weights.size(), 0);
    for (uint64_t r = 0; r < total; r++) {
      int i = polyglot_pick(c.weights.data(), static_cast<int>(c.weights.size()), r + 3 * total);
      ASSERT_GE(i, 0);
      picked[i]++;
    }
    EXPECT_EQ(picked, c.weights);
    if (total == 0) {
      EXPECT_EQ(polyglot_pick(c.weights.data(), static_cast<int>(c.weights.size()), 12345), -1);
    }
  }

  // The book itself: e4 3, d4 1, c4 0 in the start position. Without random choice the heaviest
  // move; with it, e4 about three times in four, and never c4.
  int wtm = set_root(start_fen);
  uint64_t key = polyglot_key(position[1], wtm);
  write_bytes("weights.bin", entry_bytes(key, polyglot_move("e2e4"), 3) +
                                 entry_bytes(key, polyglot_move("d2d4"), 1) +
                                 entry_bytes(key, polyglot_move("c2c4"), 0));
  open_path("weights.bin");
  ASSERT_GT(polyglot_entries, 0);
  EXPECT_EQ(book_choice(wtm), "e2e4");
  book_random = 3;
  std::map<std::string, int> times;
  const int draws = 2000;
  for (int i = 0; i < draws; i++) times[book_choice(wtm)]++;
  EXPECT_EQ(times["c2c4"], 0);
  EXPECT_EQ(times["e2e4"] + times["d2d4"], draws);
  // 1500 expected, with a standard deviation near 19: six of them either side.
  EXPECT_NEAR(times["e2e4"], 1500, 120);
}

// The reply the book predicts is its heaviest legal one; the book has no move where all its
// entries weigh 0 or name no legal move.
TEST_F(PolyglotBook, PredictedReplyAndUnplayableEntries) {
  int wtm = set_root(start_fen);
  uint64_t root = polyglot_key(position[1], wtm);
  play({"e4"});
  uint64_t after = polyglot_key(position[1], 0);
  std::string bytes = entry_bytes(root, polyglot_move("e2e4"), 1);
  std::vector<std::string> replies = {entry_bytes(after, polyglot_move("c7c5"), 5),
                                      entry_bytes(after, polyglot_move("e7e5"), 9),
                                      entry_bytes(after, polyglot_move("e7e6"), 2),
                                      entry_bytes(after, polyglot_move("e8e7"), 60000)};
  for (const std::string &r : replies) bytes += r;
  if (after < root) bytes = bytes.substr(16) + bytes.substr(0, 16);
  write_bytes("line.bin", bytes);
  open_path("line.bin");
  ASSERT_GT(polyglot_entries, 0);
  wtm = set_root(start_fen);
  EXPECT_EQ(book_choice(wtm), "e2e4");
  ASSERT_EQ(principal_variation[1].length, 2);
  make_move(1, principal_variation[1].path[1], wtm);
  EXPECT_EQ(std::string(output_move_ics(principal_variation[1].path[2], 2, 0)), "e7e5");

  struct Case {
    const char *name;
    unsigned move, weight;
  } cases[] = {
      {"weight 0", polyglot_move("e2e4"), 0},
      {"an illegal move", polyglot_move("e2e5"), 10},
      {"a move of the other side", polyglot_move("e7e5"), 10},
      {"no move", 0, 10},
  };
  for (const Case &c : cases) {
    write_bytes("line.bin", entry_bytes(root, c.move, c.weight));
    open_path("line.bin");
    wtm = set_root(start_fen);
    EXPECT_EQ(book_choice(wtm), "") << c.name;
  }
}

// A book is told by its content, whatever its name: the Polyglot fixture and a book.bin of the
// program's own, each as book.bin and under another name.
TEST_F(PolyglotBook, ToldApartByContentNotName) {
  book_command("create\n1\n[a] d4\nend\n");
  fs::rename("book.bin", "own.dat");
  struct Case {
    fs::path source;
    const char *name;
    bool polyglot;
    std::vector<std::string> moves; // the moves the book may play in the start position
  } cases[] = {
      {fixture, "book.bin", true, {"e2e4", "d2d4"}},
      {fixture, "openings.dat", true, {"e2e4", "d2d4"}},
      {dir / "own.dat", "book.bin", false, {"d2d4"}},
      {dir / "own.dat", "mine.bin", false, {"d2d4"}},
  };
  for (const Case &c : cases) {
    fs::copy_file(c.source, c.name, fs::copy_options::overwrite_existing);
    if (std::string(c.name) == "book.bin")
      open_book_file();
    else
      open_path(c.name);
    ASSERT_NE(book_file, nullptr) << c.name;
    EXPECT_EQ(polyglot_entries > 0, c.polyglot) << c.name;
    EXPECT_EQ(book_file_size > 0, !c.polyglot) << c.name;
    int wtm = set_root(start_fen);
    std::string chosen = book_choice(wtm);
    EXPECT_NE(std::find(c.moves.begin(), c.moves.end(), chosen), c.moves.end())
        << c.name << ": " << chosen;
    fs::remove(c.name);
  }
}

// Damaged Polyglot books: cut short, or with keys out of order, are refused with their reason
// and nothing is played from them; the console's book commands leave them as they were.
TEST_F(PolyglotBook, DamagedBooksAreRefused) {
  const std::string good = read_bytes(fixture);
  ASSERT_GT(good.size(), 64u);
  std::string swapped = good;
  std::swap_ranges(swapped.begin() + 16, swapped.begin() + 32, swapped.end() - 16);
  struct Case {
    const char *name;
    std::string bytes, reason;
  } cases[] = {
      {"cut short", good.substr(0, good.size() - 5),
       "is a damaged Polyglot book (cut short: " + std::to_string(good.size() - 5) +
           " bytes is not a whole number of 16-byte entries); it is not used.\n"},
      {"out of order", swapped,
       "is a damaged Polyglot book (entry 3 is out of key order); it is not used.\n"},
  };
  for (const Case &c : cases) {
    write_bytes("damaged.bin", c.bytes);
    EXPECT_EQ(open_path("damaged.bin"), "") << c.name; // the caller reports it
    EXPECT_EQ(book_file, nullptr) << c.name;
    EXPECT_EQ(std::string(book_problem) + "\n", "book file damaged.bin " + c.reason) << c.name;
    EXPECT_EQ(book_choice(set_root(start_fen)), "") << c.name;

    // As book.bin: refused at "book on", "add" and "score", once each, and left alone.
    write_bytes("book.bin", c.bytes);
    EXPECT_EQ(book_command("on\n"), "book file book.bin " + c.reason) << c.name;
    EXPECT_EQ(book_file, nullptr);
    EXPECT_EQ(book_command("add\n[x] h4\nend\n"), "book file book.bin " + c.reason) << c.name;
    EXPECT_EQ(book_command("score\n"), "book file book.bin " + c.reason) << c.name;
    EXPECT_EQ(read_bytes("book.bin"), c.bytes) << c.name;

    // The console says so when it starts, and plays on.
    std::ofstream(dir / "in.txt") << "e4\nend\n";
    std::string command =
        "cd '" + dir.string() + "' && timeout 60 '" QUOREL_BINARY "' sd=1 < in.txt > out.txt 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::string out = read_bytes(dir / "out.txt");
    EXPECT_EQ(out.rfind("book file book.bin " + c.reason, 0), 0u) << out;
    EXPECT_NE(out.find("black(1): "), std::string::npos) << out;
  }

  // A sound Polyglot book.bin is read, never rewritten.
  write_bytes("book.bin", good);
  EXPECT_EQ(book_command("on\n"), "book file enabled.\n");
  EXPECT_GT(polyglot_entries, 0);
  std::string out = book_command("add\n[x] h4\nend\n");
  EXPECT_NE(out.find("book.bin is a Polyglot book, which is only read; it is left as it is.\n"),
            std::string::npos)
      << out;
  book_command("score\n");
  EXPECT_EQ(read_bytes("book.bin"), good);
}

// Random damage to the fixture, and to a book.bin: never a crash, and a move the book plays is
// always a legal root move.
TEST_F(PolyglotBook, ScrambledBooksPlayOnlyLegalMoves) {
  const std::string good = read_bytes(fixture);
  std::mt19937 random(20261230);
  const std::vector<std::vector<std::string>> roots = {
      {}, {"e4"}, {"e4", "e5"}, {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"}};
  for (int trial = 0; trial < 300; trial++) {
    std::string bytes = good;
    int kind = trial % 3;
    if (kind == 0) bytes.resize(random() % bytes.size());
    if (kind == 1)
      for (int i = 0; i < 20; i++) bytes[random() % bytes.size()] = static_cast<char>(random());
    if (kind == 2) // only moves and weights changed: the keys stay in order
      for (size_t e = 0; e + 16 <= bytes.size(); e += 16)
        for (int i = 8; i < 12; i++) bytes[e + i] = static_cast<char>(random());
    write_bytes("book.bin", bytes);
    ::testing::internal::CaptureStdout();
    open_book_file();
    ::testing::internal::GetCapturedStdout();
    book_random = static_cast<int>(random() % 2);
    for (const auto &line : roots) {
      int wtm = play(line);
      fill_root_moves(wtm);
      std::vector<int> legal(first[1], last[1]);
      ::testing::internal::CaptureStdout();
      int found = book(wtm);
      ::testing::internal::GetCapturedStdout();
      if (found) {
        EXPECT_NE(std::find(legal.begin(), legal.end(), principal_variation[1].path[1]),
                  legal.end())
            << "trial " << trial;
      }
    }
  }
}

// The BookFile option of the UCI front end takes a Polyglot book, and names what is wrong with
// a damaged one in one notice.
TEST_F(PolyglotBook, UciBookFileTakesAPolyglotBook) {
  std::string bytes = read_bytes(fixture);
  write_bytes(dir / "cut.bin", bytes.substr(0, bytes.size() - 3));
  UciClient c(dir);
  ASSERT_TRUE(c.started());
  ASSERT_TRUE(c.handshake());
  c.send("setoption name OwnBook value true");
  c.send("setoption name BookFile value " + fixture.string());
  std::vector<std::string> lines;
  ASSERT_TRUE(c.ready(&lines));
  EXPECT_TRUE(lines.empty()) << lines[0];
  c.send("position startpos moves e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6");
  GoAnswer a = c.go("go depth 1");
  EXPECT_EQ(a.best, "e1g1"); // the book's e1h1, the only move it has there
  EXPECT_NE(std::find(a.lines.begin(), a.lines.end(), "info string book move e1g1"), a.lines.end());

  c.send("setoption name BookFile value " + (dir / "cut.bin").string());
  lines.clear();
  ASSERT_TRUE(c.ready(&lines));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "info string book file " + (dir / "cut.bin").string() +
                " is a damaged Polyglot book (cut short: " + std::to_string(bytes.size() - 3) +
                " bytes is not a whole number of 16-byte entries); it is not used.");
  a = c.go("go depth 1");
  EXPECT_FALSE(a.best.empty());
  for (const std::string &l : a.lines) EXPECT_EQ(l.find("book move"), std::string::npos) << l;
  c.send("quit");
  EXPECT_EQ(c.session().finish(), 0);
}

// book.bin is looked for in the current folder, then beside the program (or, when
// QUOREL_BOOK_DIR is set, in that folder only), then in the installed data folder. A book found
// beside the program is only read.
TEST_F(PolyglotBook, BookBesideTheProgram) {
  fs::create_directories("program");
  fs::create_directories("data");
  fs::create_directories("work");
  fs::current_path("program");
  book_command("create\n1\n[a] c4\nend\n");
  std::string beside = read_bytes("book.bin");
  fs::current_path("../data");
  book_command("create\n1\n[a] Nf3\nend\n");
  fs::current_path("../work");
  std::string program = (dir / "program").string(), data = (dir / "data").string();
  struct Case {
    const char *name;
    bool own_book;
    std::string program_folder;
    const char *setting; // QUOREL_BOOK_DIR, or null for none
    std::string chosen;
  } cases[] = {
      {"a book in the current folder first", true, program, nullptr, "d2d4"},
      {"then the one beside the program", false, program, nullptr, "c2c4"},
      {"the current folder's, no program folder", true, "", nullptr, "d2d4"},
      {"the folder named in the environment", false, program, data.c_str(), "g1f3"},
      {"the current folder's before it", true, program, data.c_str(), "d2d4"},
      {"an empty name: none", false, program, "", ""},
  };
  const char *saved = getenv("QUOREL_BOOK_DIR");
  std::string saved_setting = saved ? saved : "";
  for (const Case &c : cases) {
    fs::remove("book.bin");
    if (c.own_book) book_command("create\n1\n[a] d4\nend\n");
    set_program_folder(c.program_folder.c_str());
    if (c.setting)
      setenv("QUOREL_BOOK_DIR", c.setting, 1);
    else
      unsetenv("QUOREL_BOOK_DIR");
    open_book_file();
    EXPECT_EQ(book_choice(set_root(start_fen)), c.chosen) << c.name;
  }

  // "book add" with the book beside the program reads it and writes book.bin here.
  fs::remove("book.bin");
  set_program_folder(program.c_str());
  unsetenv("QUOREL_BOOK_DIR");
  std::string out = book_command("add\n[b] e4\nend\n");
  if (saved)
    setenv("QUOREL_BOOK_DIR", saved_setting.c_str(), 1);
  else
    unsetenv("QUOREL_BOOK_DIR");
  EXPECT_NE(out.find("book contains 2 unique positions.\n"), std::string::npos) << out;
  EXPECT_EQ(read_bytes(dir / "program" / "book.bin"), beside);
  EXPECT_TRUE(fs::exists("book.bin"));
}

// The program itself finds book.bin beside it when the current folder has none: a GUI that
// starts it by its path gets OwnBook on and a book move.
TEST_F(PolyglotBook, ProgramStartedByItsPathFindsItsBook) {
  fs::create_directories(dir / "bin");
  fs::create_directories(dir / "elsewhere");
  fs::copy_file(QUOREL_BINARY, dir / "bin" / "quorel");
  fs::copy_file(fixture, dir / "bin" / "book.bin");
  std::ofstream(dir / "in.txt") << "uci\nisready\nposition startpos\ngo depth 1\nisready\nquit\n";
  std::string command = "cd '" + (dir / "elsewhere").string() +
                        "' && env -u QUOREL_BOOK_DIR timeout 60 '" +
                        (dir / "bin" / "quorel").string() + "' uci < '" +
                        (dir / "in.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string out = read_bytes(dir / "out.txt");
  EXPECT_NE(out.find("option name OwnBook type check default true\n"), std::string::npos) << out;
  EXPECT_TRUE(out.find("info string book move e2e4\nbestmove e2e4") != std::string::npos ||
              out.find("info string book move d2d4\nbestmove d2d4") != std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(dir / "elsewhere" / "book.bin"));
}

} // namespace
