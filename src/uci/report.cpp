// report.cpp: the parts of the UCI "info" lines: scores, the legal part of a line, hashfull.
#include "uci/uci.h"

#include "board/board.h"
#include "make/make.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace {

constexpr int mate_value = mate_score;  // the score of mate at the root, less the plies to it
constexpr int mate_band = 100;     // scores this close to mate_value are mates
constexpr int line_ply = 129;      // the move-text records, free while a line is checked
constexpr int hashfull_sample = 1000; // table entries looked at for hashfull

} // namespace

// Returns the UCI score of a search value: "cp <x>", or "mate <n>" in moves, negative when the
// side to move is mated; bound is 1 for a lower bound (a fail high), -1 for an upper bound.
std::string uci_score(int value, int bound) {
  std::string text;
  if (value > mate_value - mate_band && value <= mate_value)
    text = "mate " + std::to_string((mate_value - value + 1) / 2);
  else if (value < -(mate_value - mate_band) && value >= -mate_value)
    text = "mate " + std::to_string(-((mate_value + value) / 2));
  else
    text = "cp " + std::to_string(value);
  if (bound > 0) text += " lowerbound";
  if (bound < 0) text += " upperbound";
  return text;
}

// Returns the moves of a line from root (side wtm to move) in coordinate form, as far as each
// is legal in turn: a line cut short by a stale table entry stops before the bad move.
std::vector<int> legal_prefix(const position_entry &root, int wtm, const int *moves, int count) {
  std::vector<int> out;
  position[line_ply] = root;
  int side = wtm;
  for (int i = 0; i < count; i++) {
    int legal[max_moves_per_position];
    int n = generate_legal_moves(line_ply, side, legal);
    bool found = false;
    for (int k = 0; k < n && !found; k++) found = same_move(legal[k], moves[i]);
    if (!found) break;
    out.push_back(moves[i]);
    make_move(line_ply, moves[i], side);
    position[line_ply] = position[line_ply + 1];
    side = !side;
  }
  return out;
}

// Returns how full the transposition table is, in thousandths, from the entries written by the
// current search among the first thousand.
int hashfull_permille() {
  if (!trans_ref_x || hash_table_size <= 0) return 0;
  int sample = hash_table_size < hashfull_sample ? hash_table_size : hashfull_sample;
  int used = 0;
  for (int i = 0; i < sample; i++) {
    uint64_t word = trans_ref_x[i];
    for (uint32_t half : {static_cast<uint32_t>(word >> 32), static_cast<uint32_t>(word)})
      if ((half >> 28 & 3) && !(half & info_old)) used++;
  }
  return static_cast<int>(1000LL * used / (2LL * sample));
}
