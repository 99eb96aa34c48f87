// boolean.cpp: bit primitives on bitboards and the square masks.
#include "board/board.h"


// Returns squares 0..n-1 for n in 1..64, squares n-64..63 for n in 65..127, and empty for 128.
BITBOARD mask(int n) {
  if (n <= 0 || n >= 128) return 0;
  if (n == 64) return ~0ULL;
  if (n < 64) return ~(~0ULL >> n);
  return ~0ULL >> (n - 64);
}

// Counts the squares of b with four lookups, one per 16-bit piece.
int popcnt_table(BITBOARD b) {
  return population_count[b >> 48] + population_count[(b >> 32) & 0xffff] +
         population_count[(b >> 16) & 0xffff] + population_count[b & 0xffff];
}

// Finds the lowest-numbered square of b, testing the most significant piece first.
int first_one_table(BITBOARD b) {
  if (b >> 48) return first_ones[b >> 48];
  if ((b >> 32) & 0xffff) return first_ones[(b >> 32) & 0xffff] + 16;
  if ((b >> 16) & 0xffff) return first_ones[(b >> 16) & 0xffff] + 32;
  if (b & 0xffff) return first_ones[b & 0xffff] + 48;
  return 64;
}

// Finds the highest-numbered square of b, testing the least significant piece first.
int last_one_table(BITBOARD b) {
  if (b & 0xffff) return last_ones[b & 0xffff] + 48;
  if ((b >> 16) & 0xffff) return last_ones[(b >> 16) & 0xffff] + 32;
  if ((b >> 32) & 0xffff) return last_ones[(b >> 32) & 0xffff] + 16;
  if (b >> 48) return last_ones[b >> 48];
  return 64;
}

// Fills first_ones and last_ones: bit positions counted from the left of a 16-bit value.
void initialize_zero_masks() {
  for (int i = 0; i < 65536; i++) {
    first_ones[i] = 16;
    for (int j = 0; j < 16; j++) {
      if (i & (1 << (15 - j))) {
        first_ones[i] = j;
        break;
      }
    }
    last_ones[i] = 16;
    for (int j = 0; j < 16; j++) {
      if (i & (1 << j)) {
        last_ones[i] = 15 - j;
        break;
      }
    }
  }
}

// Fills population_count with the number of set bits of every 16-bit value.
void initialize_population_count() {
  for (int i = 0; i < 65536; i++) {
    int count = 0;
    for (int j = 15; j >= 0; j--) count += (i >> j) & 1;
    population_count[i] = count;
  }
}

// Fills set_mask, clear_mask, rank_mask and file_mask.
void initialize_masks() {
  for (int s = 0; s < 64; s++) {
    set_mask[s] = mask(1) >> s;
    clear_mask[s] = ~set_mask[s];
  }
  set_mask[64] = 0;
  clear_mask[64] = 0;
  rank_mask[0] = mask(8);
  for (int r = 1; r < 8; r++) rank_mask[r] = rank_mask[r - 1] >> 8;
  file_mask[0] = mask(1);
  for (int i = 0; i < 7; i++) file_mask[0] = file_mask[0] | (file_mask[0] >> 8);
  for (int f = 1; f < 8; f++) file_mask[f] = file_mask[f - 1] >> 1;
}
