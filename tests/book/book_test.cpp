// book_test.cpp: book.bin building, keys, flags, masks, the choice of book moves, and damaged
// book files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "book/book.h"
#include "book/book_fixture.h"
#include "evaluate/evaluate.h"
#include "make/make.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "support/tables.h"
#include "ui/ui.h"

namespace fs = std::filesystem;

namespace {

// Every test runs in a folder of its own, where book.bin is created and read.
class Book : public BookFolderTest {
protected:
  Book() : BookFolderTest("quorel_book_") {}
  void SetUp() override {
    BookFolderTest::SetUp();
    book_accept_mask = -4;
    book_reject_mask = 3;
  }

  // Builds a new book of that many buckets from a text.
  std::string create(int buckets, const std::string &text) {
    return book_command("create\n" + std::to_string(buckets) + "\n" + text + "\nend\n");
  }

  // Plays moves given as text from the start position in position[2]; returns the side that
  // made the last one.
  static int play_line(const std::vector<std::string> &moves) {
    initialize_chess_board(&position[2]);
    int side = 1;
    for (const std::string &text : moves) {
      int move = input_move(text.c_str(), 2, side, 1);
      EXPECT_NE(move, 0) << text;
      make_move(2, move, side);
      position[2] = position[3];
      side = !side;
    }
    return !side;
  }

  static uint64_t key_after(const std::vector<std::string> &moves) {
    int mover = play_line(moves);
    return book_key(2, mover);
  }

  // The record of book.bin for the position after the moves, if there is one.
  static std::optional<BOOK_POSITION> record_after(const std::vector<std::string> &moves) {
    uint64_t key = key_after(moves);
    FILE *file = fopen("book.bin", "rb");
    if (!file) return std::nullopt;
    int buckets = read_book_header(file);
    BOOK_POSITION records[book_bucket_records];
    int count = read_book_bucket(file, book_bucket(key, buckets), records);
    fclose(file);
    for (int i = 0; i < count; i++)
      if (records[i].key == key) return records[i];
    return std::nullopt;
  }

  static int value_of(const BOOK_POSITION &record) {
    return static_cast<int>(record.value) - book_value_offset;
  }

  // Writes a book of one bucket holding the given records.
  static void write_book(const std::vector<BOOK_POSITION> &records) {
    BOOK_POSITION bucket[book_bucket_records] = {};
    for (size_t i = 0; i < records.size(); i++) bucket[i] = records[i];
    std::string bytes(book_header_bytes + book_bucket_bytes, '\0');
    bytes[0] = 1;
    encode_book_bucket(bucket, reinterpret_cast<unsigned char *>(&bytes[book_header_bytes]));
    write_bytes("book.bin", bytes);
  }

  // Makes position[1] the root: sets it from FEN and fills first[1] .. last[1] with its legal
  // moves. Returns the side to move.
  static int set_root(const std::string &fen) {
    int wtm = set_position_from_fen(1, fen);
    EXPECT_GE(wtm, 0) << fen;
    fill_root_moves(wtm);
    return wtm;
  }
  static void fill_root_moves(int wtm) {
    first[0] = last[0] = move_list;
    first[1] = move_list;
    const position_entry &p = position[1];
    int *end = generate_moves_to(1, wtm, ~(wtm ? p.w_occupied : p.b_occupied), 1, first[1]);
    int *kept = first[1];
    for (int *m = first[1]; m < end; m++) {
      make_move(1, *m, wtm);
      if (!check(2, wtm)) *kept++ = *m;
    }
    last[1] = kept;
  }
  // The book record for position[1] after a move given as text.
  static BOOK_POSITION child(const char *move_text, int wtm, int value, int flags) {
    int move = input_move(move_text, 1, wtm, 1);
    EXPECT_NE(move, 0) << move_text;
    make_move(1, move, wtm);
    return BOOK_POSITION{book_key(2, wtm), static_cast<uint32_t>(value + book_value_offset),
                         static_cast<uint32_t>(flags)};
  }
  // The move text of the book's choice at the root, or "" when it has none.
  static std::string book_choice(int wtm) {
    ::testing::internal::CaptureStdout();
    int found = book(wtm);
    ::testing::internal::GetCapturedStdout();
    if (!found) return "";
    return output_move(principal_variation[1].path[1], 1, wtm);
  }
};

const char *start_fen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -";

TEST_F(Book, TwoLinesSharingTheirFirstMove) {
  std::string out = create(1, "[a] e4 e5 [b] e4 c5");
  EXPECT_NE(out.find("parsed 4 moves.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("book contains 3 unique positions.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("searched 4 positions.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("book contains 2 unique lines.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("deepest book line was 3 plies.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("0 positions were not scored.\n"), std::string::npos) << out;
  EXPECT_EQ(fs::file_size("book.bin"), 4u + 1600u);

  // The line ends are scored by the evaluation with White to move, seen by Black who moved
  // into them; the position after e4 gets the best of Black's replies, negated.
  auto e4 = record_after({"e4"}), e5 = record_after({"e4", "e5"}), c5 = record_after({"e4", "c5"});
  ASSERT_TRUE(e4 && e5 && c5);
  play_line({"e4", "e5"});
  position[3] = position[2];
  int x = -evaluate(3, 1);
  play_line({"e4", "c5"});
  position[3] = position[2];
  int y = -evaluate(3, 1);
  EXPECT_EQ(value_of(*e5), x);
  EXPECT_EQ(value_of(*c5), y);
  EXPECT_EQ(value_of(*e4), -std::max(x, y));
  EXPECT_EQ(e4->flags | e5->flags | c5->flags, 0u);

  // The book then plays e4 and predicts Black's more valuable reply.
  open_book_file();
  int wtm = set_root(start_fen);
  ::testing::internal::CaptureStdout();
  verbosity_level = 2;
  ASSERT_EQ(book(wtm), 1);
  std::string report = ::testing::internal::GetCapturedStdout();
  const PATH &line = principal_variation[1];
  ASSERT_EQ(line.length, 2);
  EXPECT_STREQ(output_move(line.path[1], 1, 1), "e4");
  make_move(1, line.path[1], 1);
  position[1] = position[2];
  std::string reply = value_of(*e5) >= value_of(*c5) ? "e5" : "c5";
  EXPECT_STREQ(output_move(line.path[2], 1, 0), reply.c_str());
  EXPECT_EQ(report.rfind("               book   0.0s", 0), 0u) << report;
  EXPECT_NE(report.find(" e4 " + reply + "\n"), std::string::npos) << report;
}

TEST_F(Book, MoveNumbersAndLongTitlesAreSkipped) {
  std::string out = create(2, "notes before the first title [Sicilian, Najdorf variation] "
                              "1. e4 c5 2. Nf3 d6 [Open] 1. e4 c5 2. Nf3");
  EXPECT_NE(out.find("parsed 7 moves.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("book contains 4 unique positions.\n"), std::string::npos) << out;
  EXPECT_TRUE(record_after({"e4", "c5", "Nf3", "d6"}));
}

TEST_F(Book, IllegalMoveAbandonsItsLineOnly) {
  std::string out = create(1, "[bad] e4 e5 Ke3 Nf3 [good] d4 d5");
  EXPECT_NE(out.find("ERROR!  move 2: Ke3 is illegal\n"), std::string::npos) << out;
  EXPECT_NE(out.find("parsed 4 moves.\n"), std::string::npos) << out;
  EXPECT_TRUE(record_after({"d4", "d5"}));
  EXPECT_FALSE(record_after({"e4", "e5", "Nf3"}));
}

TEST_F(Book, TranspositionsShareOneRecord) {
  std::string out = create(3, "[a] e4 e5 Nf3 [b] Nf3 e5 e4");
  // After e4, e4 e5, Nf3, Nf3 e5, and the common position of both lines.
  EXPECT_NE(out.find("book contains 5 unique positions.\n"), std::string::npos) << out;
  EXPECT_EQ(key_after({"e4", "e5", "Nf3"}), key_after({"Nf3", "e5", "e4"}));
  EXPECT_NE(key_after({"e4", "e5", "Nf3"}), key_after({"e4", "e6", "Nf3"}));
  EXPECT_TRUE(record_after({"Nf3", "e5", "e4"}));
}

TEST_F(Book, KeyOfTheFirstMoveFromTheRandomTables) {
  // After 1. e4: the pieces of the start position with the pawn on e4, no en-passant square
  // (no black pawn can take on e3), both sides' rights (the same table, so they cancel), and
  // White as the side that moved.
  uint64_t key = 0;
  const uint64_t *white[6] = {w_pawn_random, w_knight_random, w_bishop_random,
                              w_rook_random, w_queen_random,  w_king_random};
  const uint64_t *black[6] = {b_pawn_random, b_knight_random, b_bishop_random,
                              b_rook_random, b_queen_random,  b_king_random};
  const int back_rank[8] = {3, 1, 2, 4, 5, 2, 1, 3};  // indexes of the tables above
  for (int file = 0; file < 8; file++) {
    key ^= white[back_rank[file]][file] ^ black[back_rank[file]][56 + file];
    key ^= (file == 4 ? w_pawn_random[28] : w_pawn_random[8 + file]) ^ b_pawn_random[48 + file];
  }
  key ^= enpassant_random[64] ^ castle_random[3] ^ castle_random[3] ^ wtm_random[1];
  EXPECT_EQ(key_after({"e4"}), key);
  // The side term is that of the side that moved.
  play_line({"e4"});
  EXPECT_EQ(book_key(2, 0) ^ book_key(2, 1), wtm_random[0] ^ wtm_random[1]);
}

TEST_F(Book, FlagsAddReplaceAndDirect) {
  struct Case {
    const char *first, *second;  // the text of the create, then of an add ("" for none)
    uint32_t flags;              // of the position after 1. e4 g6
  } cases[] = {
      {"[t] e4 g6/??", "", book_never},
      {"[t] e4 g6??", "", book_never},
      {"[t] e4 g6!", "", book_good},
      {"[t] e4 g6?!", "", book_rarely | book_good},
      {"[t] e4 g6/=1a", "", book_drawish | 1u << 9 | 1u << 18},
      {"[t] e4 g6/??", "[t] e4 g6\\!", book_good},
      {"[t] e4 g6/??", "[t] e4 g6/!", book_never | book_good},
      {"[t] e4 g6/??", "[t] e4 g6", book_never},
      {"[t] e4 g6!!", "[u] e4 g6 Nf3", book_always},
  };
  for (const Case &c : cases) {
    create(1, c.first);
    if (*c.second) book_command(std::string("add\n") + c.second + "\nend\n");
    auto record = record_after({"e4", "g6"});
    ASSERT_TRUE(record) << c.first << " / " << c.second;
    EXPECT_EQ(record->flags, c.flags) << c.first << " / " << c.second;
    EXPECT_NE(record->value, book_not_scored) << c.first;
    EXPECT_EQ(record_after({"e4"})->flags, 0u) << c.first;
  }
}

TEST_F(Book, AddKeepsWhatTheBookHad) {
  create(2, "[a] e4 e5");
  std::string out = book_command("add\n[b] d4 d5\nend\n");
  EXPECT_NE(out.find("current book has 2 records.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("book contains 4 unique positions.\n"), std::string::npos) << out;
  EXPECT_TRUE(record_after({"e4", "e5"}));
  EXPECT_TRUE(record_after({"d4", "d5"}));
}

TEST_F(Book, BookMaskCharacters) {
  struct Case {
    const char *chars;
    int mask;
  } cases[] = {
      {"??", book_never},
      {"?", book_rarely},
      {"=", book_drawish},
      {"!", book_good},
      {"!!", book_always},
      {"???", book_never | book_rarely},
      {"!!!", book_always | book_good},
      {"0", 1 << 8},
      {"9", 1 << 17},
      {"a", 1 << 18},
      {"F", 1 << 23},
      {"?0f", book_rarely | 1 << 8 | 1 << 23},
      {"*", -1},
      {"", 0},
  };
  for (const Case &c : cases) EXPECT_EQ(book_mask(c.chars), c.mask) << c.chars;
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(book_mask("!x"), book_good);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "unknown book mask character -x- ignored.\n");
}

TEST_F(Book, SubCommands) {
  EXPECT_EQ(book_command("mask accept !\n"), "");
  EXPECT_EQ(book_accept_mask, book_good);
  EXPECT_EQ(book_reject_mask, 3);
  book_command("mask reject !\n");
  EXPECT_EQ(book_reject_mask, book_good);
  EXPECT_EQ(book_accept_mask & book_good, 0);
  EXPECT_EQ(book_command("mask sideways !\n"), "usage:  book mask accept/reject <chars>\n");
  EXPECT_EQ(book_command("random 0\n"), "random book off.\n");
  EXPECT_EQ(book_random, 0);
  EXPECT_EQ(book_command("random 5\n"), "random book on (5).\n");
  EXPECT_EQ(book_random, 5);
  EXPECT_EQ(book_command("shuffle\n"), "usage:  book add/create/off [filename]\n");
  create(1, "[a] e4");
  EXPECT_EQ(book_command("off\n"), "book file disabled.\n");
  EXPECT_EQ(book_file, nullptr);
  EXPECT_EQ(book_command("on\n"), "book file enabled.\n");
  EXPECT_NE(book_file, nullptr);
  EXPECT_EQ(book_command("add missing.txt\n"), "file missing.txt does not exist.\n");

  // The word form of the command line: the text after "=" stands for the words.
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(option("book=random 2"), 1);
  EXPECT_EQ(option("book=off"), 1);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "random book on (2).\nbook file disabled.\n");
  EXPECT_EQ(book_random, 2);
  EXPECT_EQ(book_file, nullptr);
}

TEST_F(Book, TextFromAFile) {
  write_bytes("lines.txt", "[a] e4 e5\n[b] d4\nend\n");
  std::string out = book_command("create lines.txt\n1\n");
  EXPECT_NE(out.find("parsed 3 moves.\n"), std::string::npos) << out;
  EXPECT_TRUE(record_after({"d4"}));
}

TEST_F(Book, ScoreRescoresEveryPosition) {
  create(1, "[a] e4 e5 [b] d4 d5");
  std::string before = read_bytes("book.bin");
  std::string out = book_command("score\n");
  EXPECT_NE(out.find("parsed 0 moves.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("book contains 4 unique positions.\n"), std::string::npos) << out;
  EXPECT_NE(out.find("0 positions were not scored.\n"), std::string::npos) << out;
  EXPECT_EQ(read_bytes("book.bin"), before);
}

// Every first and second move of each side: 20 + 400 positions, far more than one bucket.
std::string all_two_move_lines() {
  const char *moves[] = {"a3", "a4", "b3", "b4", "c3", "c4", "d3", "d4", "e3", "e4",
                         "f3", "f4", "g3", "g4", "h3", "h4", "Na3", "Nc3", "Nf3", "Nh3"};
  std::string text;
  for (const char *white : moves)
    for (const char *black : moves) {
      std::string reply = black;
      if (reply[0] == 'N') {
        reply[2] = reply[2] == '3' ? '6' : reply[2];
      } else {
        reply[1] = reply[1] == '3' ? '6' : '5';
      }
      text += std::string("[line] ") + white + " " + reply + " ";
    }
  return text;
}

TEST_F(Book, TooSmallBookWritesNothing) {
  // Without an earlier book, only the header of the new one is left: an empty book.
  std::string out = create(1, all_two_move_lines());
  EXPECT_NE(out.find("book file is too small!  redo and make it larger.\n"), std::string::npos);
  EXPECT_EQ(out.find("parsed"), std::string::npos) << out;
  EXPECT_EQ(fs::file_size("book.bin"), 4u);
  open_book_file();
  EXPECT_EQ(book_choice(set_root(start_fen)), "");

  // An earlier book is kept as it was.
  create(2, "[a] e4 e5");
  std::string kept = read_bytes("book.bin");
  out = create(1, all_two_move_lines());
  EXPECT_NE(out.find("book file is too small!"), std::string::npos);
  EXPECT_EQ(read_bytes("book.bin"), kept);
  out = book_command("add\n" + all_two_move_lines() + "\nend\n");
  EXPECT_NE(out.find("book file is too small!"), std::string::npos);
  EXPECT_EQ(read_bytes("book.bin"), kept);

  // A larger book holds them all.
  out = create(20, all_two_move_lines());
  EXPECT_NE(out.find("book contains 420 unique positions.\n"), std::string::npos) << out;
}

TEST_F(Book, ChoiceOfTheBookMove) {
  struct Child {
    const char *move;
    int value, flags;
  };
  struct Case {
    const char *name, *fen;
    std::vector<Child> children;
    int accept, reject, random;
    std::vector<std::string> allowed;  // the moves the book may choose; none for no book move
  } cases[] = {
      {"never play", start_fen, {{"e4", 50, book_never}, {"d4", 10, 0}}, -4, 3, 0, {"d4"}},
      {"rarely play", start_fen, {{"e4", 50, book_rarely}, {"d4", 10, 0}}, -4, 3, 0, {"d4"}},
      {"only rejected", start_fen, {{"e4", 50, book_never}, {"d4", 10, book_rarely}}, -4, 3, 0,
       {}},
      {"good move preferred", start_fen, {{"e4", 10, book_good}, {"d4", 50, 0}}, -4, 3, 0,
       {"e4"}},
      {"always play", start_fen,
       {{"e4", -100, book_always}, {"d4", 100, book_good}, {"c4", 90, book_good}}, -4, 3, 0,
       {"e4"}},
      {"highest value", start_fen, {{"e4", 10, 0}, {"d4", 30, 0}, {"c4", 20, 0}}, -4, 3, 0,
       {"d4"}},
      {"among the best two", start_fen, {{"e4", 10, 0}, {"d4", 30, 0}, {"c4", 20, 0}}, -4, 3, 2,
       {"d4", "c4"}},
      {"flag outside the accept mask", start_fen, {{"e4", 50, 1 << 8}, {"d4", 10, 0}}, -4 & ~(1 << 8),
       3, 0, {"d4"}},
      {"winning capture first", "4k3/8/8/3n4/4P3/8/8/4K3 w - -",
       {{"Ke2", 500, 0}, {"exd5", -500, 0}}, -4, 3, 0, {"exd5"}},
      {"black to move", "4k3/8/8/8/8/8/8/4K3 b - -", {{"Kd7", 5, 0}, {"Kf7", 7, 0}}, -4, 3, 0,
       {"Kf7"}},
  };
  for (const Case &c : cases) {
    int wtm = set_root(c.fen);
    std::vector<BOOK_POSITION> records;
    for (const Child &ch : c.children) records.push_back(child(ch.move, wtm, ch.value, ch.flags));
    write_book(records);
    open_book_file();
    book_accept_mask = c.accept;
    book_reject_mask = c.reject;
    book_random = c.random;
    std::string chosen = book_choice(wtm);
    if (c.allowed.empty()) {
      EXPECT_EQ(chosen, "") << c.name;
    } else {
      EXPECT_NE(std::find(c.allowed.begin(), c.allowed.end(), chosen), c.allowed.end())
          << c.name << ": " << chosen;
    }
  }
}

TEST_F(Book, EqualValuesGoToTheEarlierRootMove) {
  int wtm = set_root(start_fen);
  std::vector<std::string> texts = {"Nf3", "c4", "e4", "d4"};
  std::vector<BOOK_POSITION> records;
  for (const std::string &t : texts) records.push_back(child(t.c_str(), wtm, 20, 0));
  write_book(records);
  open_book_file();
  std::string first_in_list;
  for (int *m = first[1]; m < last[1] && first_in_list.empty(); m++) {
    std::string text = output_move(*m, 1, wtm);
    if (std::find(texts.begin(), texts.end(), text) != texts.end()) first_in_list = text;
  }
  EXPECT_EQ(book_choice(wtm), first_in_list);
}

// Builds a book from the shipped text and walks every line of it: at each position of a line
// the book finds a move, and that move is one of the text's continuations there or leads to a
// position of another line (a transposition).
TEST_F(Book, ShippedBookRoundTrip) {
  std::string path = std::string(QUOREL_BOOKS) + "/book.txt";
  std::string out = book_command("create " + path + "\n1000\n");
  EXPECT_EQ(out.find("ERROR!"), std::string::npos) << out;
  EXPECT_EQ(out.find("too small"), std::string::npos) << out;
  EXPECT_NE(out.find("0 positions were not scored.\n"), std::string::npos) << out;

  // The lines of the text, by the same word rules as the builder.
  std::ifstream in(path);
  std::vector<std::vector<std::string>> lines;
  std::string word;
  bool in_title = false;
  while (in >> word) {
    if (word == "end") break;
    if (in_title) {
      in_title = word.back() != ']';
      continue;
    }
    if (word[0] == '[') {
      lines.emplace_back();
      in_title = word.back() != ']';
      continue;
    }
    if (lines.empty() || isdigit(static_cast<unsigned char>(word[0]))) continue;
    size_t flags = word.find_first_of("/\\?!");
    lines.back().push_back(word.substr(0, flags));
  }
  ASSERT_GT(lines.size(), 200u);

  // The keys of the continuations of every position of the text, by its book key.
  std::map<uint64_t, std::set<uint64_t>> continuations;
  std::set<uint64_t> positions;
  for (const auto &line : lines)
    for (size_t n = 0; n < line.size(); n++) {
      std::vector<std::string> before(line.begin(), line.begin() + n);
      uint64_t from = n ? key_after(before) : 0;
      before.push_back(line[n]);
      continuations[from].insert(key_after(before));
      positions.insert(key_after(before));
    }

  open_book_file();
  book_accept_mask = -1;
  book_reject_mask = 0;
  int asked = 0, transpositions = 0;
  for (const auto &line : lines) {
    for (size_t n = 0; n < line.size(); n++) {
      std::vector<std::string> before(line.begin(), line.begin() + n);
      int mover = play_line(before);
      uint64_t from = n ? book_key(2, mover) : 0;
      position[1] = position[2];
      int wtm = n % 2 == 0;
      fill_root_moves(wtm);
      ::testing::internal::CaptureStdout();
      int found = book(wtm);
      ::testing::internal::GetCapturedStdout();
      ASSERT_EQ(found, 1) << "line " << line[0] << " move " << n + 1;
      make_move(1, principal_variation[1].path[1], wtm);
      uint64_t reached = book_key(2, wtm);
      EXPECT_TRUE(continuations[from].count(reached) || positions.count(reached))
          << "line " << line[0] << " move " << n + 1;
      transpositions += !continuations[from].count(reached);
      asked++;
    }
  }
  EXPECT_GT(asked, 5000);
  EXPECT_LT(transpositions, asked / 10);
}

// Damaged book files: truncated, with a bucket count that is negative, zero or absurd, or with
// a header that promises more buckets than there are, or with scrambled records. The book never
// crashes, and a move it chooses is always a legal root move; "add" and "score" leave a
// damaged file as it was.
TEST_F(Book, DamagedBookFiles) {
  create(4, "[a] e4 e5 Nf3 Nc6 [b] d4 d5 c4 [c] e4 c5 Nf3 d6 [d] c4 e5");
  const std::string good = read_bytes("book.bin");
  ASSERT_EQ(good.size(), 4u + 4 * 1600u);
  std::mt19937 random(20261223);
  const char *roots[] = {start_fen, "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3",
                         "rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq e6"};
  for (int trial = 0; trial < 300; trial++) {
    std::string bytes = good;
    int kind = trial % 5;
    auto set_header = [&](int32_t n) {
      for (int i = 0; i < 4; i++) bytes[i] = static_cast<char>(static_cast<uint32_t>(n) >> (8 * i));
    };
    if (kind == 0) bytes.resize(random() % bytes.size());
    if (kind == 1) set_header(static_cast<int32_t>(random()));
    if (kind == 2) set_header(-static_cast<int32_t>(random() % 1000) - 1);
    if (kind == 3) {
      set_header(static_cast<int32_t>(5 + random() % 100000));
      bytes.resize(4 + (random() % 5) * 1600 + random() % 1600);
    }
    if (kind == 4)
      for (int i = 0; i < 200; i++)
        bytes[4 + random() % (bytes.size() - 4)] = static_cast<char>(random());
    write_bytes("book.bin", bytes);
    open_book_file();
    book_random = static_cast<int>(random() % 4);
    for (const char *fen : roots) {
      int wtm = set_root(fen);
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
    if (kind != 4) {
      book_command("add\n[x] h4\nend\n");
      book_command("score\n");
      EXPECT_EQ(read_bytes("book.bin"), bytes) << "trial " << trial;
    }
  }
}

}  // namespace
