// exchange.cpp: static exchange evaluation of a capture sequence on one square.
#include "movegen/movegen.h"

namespace {

// Value of each piece code: empty, pawn, knight, bishop, rook, queen, king.
const int piece_values[7] = {0,          pawn_value, knight_value, bishop_value,
                             rook_value, queen_value, 10000};

constexpr int max_attackers = 16; // values kept of one side's direct attackers of a square
constexpr int most_attackers = 24; // more than the direct attackers one square can have

// Writes the values of the attackers in set, least valuable first (pieces of equal value in
// any order: only the values count), keeping the max_attackers least valuable; returns their
// number.
int attacker_values(const position_entry &p, BITBOARD set, int *list) {
  int length = 0;
  for (; set && length < most_attackers; set &= set - 1) {
    int code = p.board[63 - std::countr_zero(set)];
    int value = piece_values[code < 0 ? -code : code];
    int i = length++;
    for (; i > 0 && list[i - 1] > value; i--) list[i] = list[i - 1];
    list[i] = value;
  }
  return length < max_attackers ? length : max_attackers;
}

} // namespace

// Returns the material the side to move wins by capturing on square, both sides recapturing
// with their least valuable attacker and free to stop; the first capture is always made.
int exchange(int ply, int square, int wtm) {
  const position_entry &p = position[ply];
  BITBOARD attackers = p.from_attacks[square];
  BITBOARD own_set = attackers & (wtm ? p.w_occupied : p.b_occupied);
  BITBOARD opp_set = attackers & (wtm ? p.b_occupied : p.w_occupied);
  int target = p.board[square] < 0 ? -p.board[square] : p.board[square];
  if (!own_set) return 0;
  if (!opp_set) return piece_values[target];
  if (!(own_set & (own_set - 1))) {
    // One attacker against at least one defender: it takes and is taken back, so the
    // balance is the target less the attacker.
    int code = p.board[63 - std::countr_zero(own_set)];
    return piece_values[target] - piece_values[code < 0 ? -code : code];
  }
  int own[most_attackers], opp[most_attackers];
  int own_count = attacker_values(p, own_set, own);
  int opp_count = attacker_values(p, opp_set, opp);

  // Running balances after each capture; own[i] is the piece the opponent takes next.
  int swap[2 * max_attackers];
  swap[0] = piece_values[target];
  int k = 1;
  for (int i = 0; i < opp_count;) {
    swap[k] = swap[k - 1] - own[i];
    k++;
    if (i + 1 >= own_count) break;
    swap[k] = swap[k - 1] + opp[i];
    k++;
    i++;
  }

  // Back up the list: the opponent chooses at odd indexes, the side to move at even ones.
  for (int j = k - 1; j > 0; j--) {
    if (j & 1)
      swap[j - 1] = swap[j] < swap[j - 1] ? swap[j] : swap[j - 1];
    else
      swap[j - 1] = swap[j] > swap[j - 1] ? swap[j] : swap[j - 1];
  }
  return swap[0];
}
