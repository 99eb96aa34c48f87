// internal.h: the evaluation's hash words and small helpers, shared by its files.
#pragma once

#include <cstdint>

// Pawn and king hash words:
//   bits  0-47  bits 16-63 of the key
//   bits 48-63  score + 32768
// The pawn table's file-set word (pawn_hash_table_x, same index):
//   bits  0-7   black_weak_files
//   bits  8-15  white_weak_files
//   bits 16-23  black_passed_files
//   bits 24-31  white_passed_files

// Tells whether a hash word was stored under key.
inline bool entry_matches(uint64_t entry, uint64_t key) {
  return (entry & 0xffffffffffffULL) == key >> 16;
}

// Returns the score held in a hash word.
inline int entry_score(uint64_t entry) {
  return static_cast<int>(entry >> 48) - 32768;
}

// Packs key and score into a hash word.
inline uint64_t make_entry(uint64_t key, int score) {
  return (key >> 16) | (static_cast<uint64_t>(static_cast<uint16_t>(score + 32768)) << 48);
}

// Returns n, but no more than top: the limit of a table indexed by a count.
inline int capped(int n, int top) {
  return n < top ? n : top;
}

// Returns the penalty of a backward pawn whose stop square has difference more enemy attackers
// than defenders; a blocked pawn (enemy pawn ahead on its file) is penalised less.
inline int backward_penalty(int difference, bool blocked) {
  if (difference == 1) return blocked ? 6 : 10;
  if (difference == 2) return blocked ? 10 : 20;
  return 0;
}
