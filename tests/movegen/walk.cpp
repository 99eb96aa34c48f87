// walk.cpp: positions for the move-generation oracles.
#include "movegen/walk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

#include "make/make.h"
#include "movegen/movegen.h"
#include "support/tables.h"

namespace {

// counts[d-1] belongs to depth d, so counts.size() is also the depth to which the row's tree is
// walked. fen keeps at most four fields, without the move clocks.
struct reference_position {
  std::string fen;
  std::vector<uint64_t> counts; // perft counts for depths 1, 2, ...
};

const int reference_rows = 19; // lines of tests/data/tactics/positions.epd

// Reads the reference positions and their perft counts, one "FEN ;D1 n ;D2 n ..." row a line.
std::vector<reference_position> read_reference_positions() {
  std::vector<reference_position> rows;
  std::ifstream in(std::string(QUOREL_TEST_DATA) + "/tactics/positions.epd");
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    reference_position row;
    std::istringstream fields(line.substr(0, line.find(';')));
    std::string word;
    for (int i = 0; i < 4 && fields >> word; i++) row.fen += (i ? " " : "") + word;
    // Each ";D" opens one count: for ";D1 20" the stream reads depth 1 and nodes 20.
    for (size_t at = line.find(";D"); at != std::string::npos; at = line.find(";D", at + 1)) {
      std::istringstream count(line.substr(at + 2));
      int depth;
      uint64_t nodes;
      count >> depth >> nodes;
      // Only the next depth in order is kept, so that counts[d-1] stays depth d: after ";D1 20" a
      // ";D3 8902" is dropped, since 3 is not 1 + 1.
      if (depth == static_cast<int>(row.counts.size()) + 1) row.counts.push_back(nodes);
    }
    rows.push_back(row);
  }
  return rows;
}

const int game_ply = 100; // record holding the position of a random game
const int games_per_start = 40;
const int plies_per_game = 160;

} // namespace

int pseudo_legal_moves(int ply, int wtm, int *list) {
  BITBOARD own = wtm ? position[ply].w_occupied : position[ply].b_occupied;
  return static_cast<int>(generate_moves_to(ply, wtm, ~own, 1, list) - list);
}

// Tries each move in position[ply+1], so on return that record holds the last pseudo-legal move
// tried, legal or not. Callers must make their chosen move again.
int legal_moves(int ply, int wtm, int *list) {
  int all[max_moves_per_position];
  int count = pseudo_legal_moves(ply, wtm, all), kept = 0;
  for (int i = 0; i < count; i++) {
    make_move(ply, all[i], wtm);
    if (!check(ply + 1, wtm)) list[kept++] = all[i];
  }
  return kept;
}

void walk_tree(int ply, int wtm, int depth, std::vector<uint64_t> &counts,
               const position_visitor &visit) {
  // The visit comes before the moves are made because the visitor may overwrite the records above
  // ply.
  visit(ply, wtm);
  if (depth == 0) return;
  int moves[max_moves_per_position];
  int count = legal_moves(ply, wtm, moves);
  // counts must have at least depth entries, or this unsigned subtraction wraps. With 3 entries,
  // depth 3 gives level 0 and depth 1 gives level 2.
  size_t level = counts.size() - depth;
  counts[level] += count;
  for (int i = 0; i < count; i++) {
    make_move(ply, moves[i], wtm);
    walk_tree(ply + 1, !wtm, depth - 1, counts, visit);
  }
}

void play_random_games(const position_visitor &visit) {
  std::mt19937 random(20260101u);
  std::vector<std::string> starts = {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -"};
  for (const reference_position &row : read_reference_positions()) starts.push_back(row.fen);
  for (const std::string &fen : starts) {
    for (int game = 0; game < games_per_start; game++) {
      int wtm = set_position_from_fen(game_ply, fen);
      for (int ply = 0; ply < plies_per_game; ply++) {
        visit(game_ply, wtm);
        int moves[max_moves_per_position];
        int count = legal_moves(game_ply, wtm, moves);
        if (count == 0) break;
        // The standard fixes the output of mt19937 for a given seed, and a plain remainder keeps
        // the choice the same with each library, which a standard distribution would not promise.
        make_move(game_ply, moves[random() % count], wtm);
        // The game stays in one record however long it lasts; only the record above is needed for
        // the next move.
        position[game_ply] = position[game_ply + 1];
        wtm = !wtm;
      }
    }
  }
}

uint64_t visit_reference_positions(const position_visitor &visit) {
  build_tables();
  uint64_t visited = 0;
  auto counting_visit = [&](int ply, int wtm) {
    visited++;
    visit(ply, wtm);
  };
  std::vector<reference_position> rows = read_reference_positions();
  // A data file that cannot be opened gives no rows, and this count makes that a failure instead
  // of an empty pass.
  EXPECT_EQ(static_cast<int>(rows.size()), reference_rows);
  for (const reference_position &row : rows) {
    SCOPED_TRACE(row.fen);
    int wtm = set_position_from_fen(2, row.fen);
    EXPECT_GE(wtm, 0);
    std::vector<uint64_t> counts(row.counts.size(), 0);
    walk_tree(2, wtm, static_cast<int>(row.counts.size()), counts, counting_visit);
    EXPECT_EQ(counts, row.counts);
  }
  play_random_games(counting_visit);
  return visited;
}
