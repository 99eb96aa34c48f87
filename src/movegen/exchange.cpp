// exchange.cpp: static exchange evaluation of a capture sequence on one square.
#include "movegen/movegen.h"

namespace {

// Value of each piece code: empty, pawn, knight, bishop, rook, queen, king.
const int piece_values[7] = {0, 100, 320, 320, 500, 900, 10000};

constexpr int max_attackers = 16; // direct attackers of one square, both sides together

// Appends one entry of value per square of set, keeping the list within its bound.
void add_attackers(int *list, int &length, BITBOARD set, int value) {
  for (int n = popcnt(set); n > 0 && length < max_attackers; n--) list[length++] = value;
}

// Lists the values of the attackers in set, least valuable first.
int attacker_values(const position_entry &p, BITBOARD set, int white, int *list) {
  int length = 0;
  if (white) {
    add_attackers(list, length, set & p.w_pawn, 100);
    add_attackers(list, length, set & p.w_knight, 320);
    add_attackers(list, length, set & p.w_bishop, 320);
    add_attackers(list, length, set & p.w_rook, 500);
    add_attackers(list, length, set & p.w_queen, 900);
    add_attackers(list, length, set & p.w_king, 10000);
  } else {
    add_attackers(list, length, set & p.b_pawn, 100);
    add_attackers(list, length, set & p.b_knight, 320);
    add_attackers(list, length, set & p.b_bishop, 320);
    add_attackers(list, length, set & p.b_rook, 500);
    add_attackers(list, length, set & p.b_queen, 900);
    add_attackers(list, length, set & p.b_king, 10000);
  }
  return length;
}

} // namespace

// Returns the material the side to move wins by capturing on square, both sides recapturing
// with their least valuable attacker and free to stop; the first capture is always made.
int exchange(int ply, int square, int wtm) {
  const position_entry &p = position[ply];
  BITBOARD attackers = p.from_attacks[square];
  BITBOARD own_set = attackers & (wtm ? p.w_occupied : p.b_occupied);
  BITBOARD opp_set = attackers & (wtm ? p.b_occupied : p.w_occupied);
  int own[max_attackers], opp[max_attackers];
  int own_count = attacker_values(p, own_set, wtm, own);
  int opp_count = attacker_values(p, opp_set, !wtm, opp);
  int target = p.board[square] < 0 ? -p.board[square] : p.board[square];
  if (own_count == 0) return 0;
  if (opp_count == 0) return piece_values[target];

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
