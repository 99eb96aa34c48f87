// perft.cpp: counting the leaves of the legal move tree, the proof of the move generator.
#include "movegen/movegen.h"

#include "make/make.h"

// Returns the number of legal move sequences of length depth from position[ply], side wtm
// to move, using the program's own generator, make_move and check.
uint64_t perft(int ply, int wtm, int depth) {
  if (depth <= 0) return 1;
  int moves[max_moves_per_position];
  BITBOARD target = ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
  int *end = generate_moves_to(ply, wtm, target, 1, moves);
  uint64_t total = 0;
  for (int *move = moves; move < end; move++) {
    make_move(ply, *move, wtm);
    if (check(ply + 1, wtm)) continue;
    total += depth == 1 ? 1 : perft(ply + 1, !wtm, depth - 1);
  }
  return total;
}

// Writes each legal move of position[ply] into moves, in generation order, with its perft
// count to depth - 1 below it in counts; returns the number of legal moves.
int perft_divide(int ply, int wtm, int depth, int *moves, uint64_t *counts) {
  int pseudo[max_moves_per_position];
  BITBOARD target = ~(wtm ? position[ply].w_occupied : position[ply].b_occupied);
  int *end = generate_moves_to(ply, wtm, target, 1, pseudo);
  int legal = 0;
  for (int *move = pseudo; move < end; move++) {
    make_move(ply, *move, wtm);
    if (check(ply + 1, wtm)) continue;
    moves[legal] = *move;
    counts[legal] = perft(ply + 1, !wtm, depth - 1);
    legal++;
  }
  return legal;
}

// Writes a move in coordinate notation (e2e4, e7e8q, castling as e1g1) into text.
void coordinate_move(int move, char text[6]) {
  static const char promotion_letters[8] = {0, 0, 'n', 'b', 'r', 'q', 0, 0};
  int from = from_square(move), to = to_square(move);
  text[0] = static_cast<char>('a' + (from & 7));
  text[1] = static_cast<char>('1' + (from >> 3));
  text[2] = static_cast<char>('a' + (to & 7));
  text[3] = static_cast<char>('1' + (to >> 3));
  text[4] = promotion_letters[promote_piece(move)];
  text[5] = 0;
}
