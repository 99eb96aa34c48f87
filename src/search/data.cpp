// data.cpp: the search's configuration and its hash table storage.
#include "search/search.h"

#include <cstdio>
#include <new>

int null_move_depth = 1;
int search_depth = 0;
int selective_search_depth = 4;
int nodes_between_time_checks = 1000;
int nodes_per_second = 1000;
int opening = 0;
int middle_game = 0;
int end_game = 0;
int trace_level = 0;
int noise_level = 500;
int evaluations = 0;
int pawn_hashes = 0;
int king_hashes = 0;

int hash_table_size = 16384;
int log_hash_table_size = 14;
int pawn_hash_table_size = 4096;
int log_pawn_hash_table_size = 12;
int king_hash_table_size = 4096;
int log_king_hash_table_size = 12;
BITBOARD hash_mask = 0;
BITBOARD pawn_hash_mask = 0;
BITBOARD king_hash_mask = 0;
uint64_t *trans_ref_w = nullptr;
uint64_t *trans_ref_b = nullptr;
uint64_t *trans_ref_x = nullptr;
uint64_t *pawn_hash_table = nullptr;
uint32_t *pawn_hash_table_x = nullptr;
uint64_t *king_hash_table = nullptr;

// Frees every hash table and leaves the pointers null.
void release_hash_tables() {
  delete[] trans_ref_w;
  delete[] trans_ref_b;
  delete[] trans_ref_x;
  delete[] pawn_hash_table;
  delete[] pawn_hash_table_x;
  delete[] king_hash_table;
  trans_ref_w = trans_ref_b = trans_ref_x = nullptr;
  pawn_hash_table = nullptr;
  pawn_hash_table_x = nullptr;
  king_hash_table = nullptr;
}

// Allocates the hash tables at their configured sizes, zeroed, and sets their index masks.
// Without room for the transposition tables the program runs with no table at all; a missing
// pawn or king table only switches that cache off.
void allocate_hash_tables() {
  release_hash_tables();
  if (hash_table_size > 0) {
    trans_ref_w = new (std::nothrow) uint64_t[hash_table_size + 4096]();
    trans_ref_b = new (std::nothrow) uint64_t[hash_table_size + 4096]();
    trans_ref_x = new (std::nothrow) uint64_t[hash_table_size + 4096]();
  }
  if (pawn_hash_table_size > 0) {
    pawn_hash_table = new (std::nothrow) uint64_t[pawn_hash_table_size]();
    pawn_hash_table_x = new (std::nothrow) uint32_t[pawn_hash_table_size]();
  }
  if (king_hash_table_size > 0) king_hash_table = new (std::nothrow) uint64_t[king_hash_table_size]();
  if (!trans_ref_w || !trans_ref_b || !trans_ref_x) {
    if (hash_table_size > 0) printf("malloc() failed, not enough memory.\n");
    release_hash_tables();
    hash_table_size = log_hash_table_size = 0;
    pawn_hash_table_size = log_pawn_hash_table_size = 0;
    king_hash_table_size = log_king_hash_table_size = 0;
  }
  if (!pawn_hash_table || !pawn_hash_table_x) {
    delete[] pawn_hash_table;
    delete[] pawn_hash_table_x;
    pawn_hash_table = nullptr;
    pawn_hash_table_x = nullptr;
  }
  hash_mask = log_hash_table_size ? mask(128 - log_hash_table_size) : 0;
  pawn_hash_mask = log_pawn_hash_table_size ? mask(128 - log_pawn_hash_table_size) : 0;
  king_hash_mask = log_king_hash_table_size ? mask(128 - log_king_hash_table_size) : 0;
}

int root_wtm = 1;
int move_list[move_list_size];
int *first[max_ply];
int *last[max_ply];
int current_move[max_ply];
int current_phase[max_ply];
int hash_moves[max_ply];
int in_check[max_ply];
PATH principal_variation[max_ply];
