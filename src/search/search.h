// search.h: iterative deepening, the searches, hash tables, move selection and pondering.
#pragma once

#include <cstdint>

#include "board/board.h"

extern int null_move_depth;           // null-move reduction, 0 disables it; default 1
extern int search_depth;              // fixed depth limit, 0 none; default 0
extern int selective_search_depth;    // plies of extension search below the horizon; default 4
extern int nodes_between_time_checks; // nodes between clock and keyboard polls; default 1000
extern int nodes_per_second;          // measured speed of the last search; default 1000
extern int opening;                   // game phase of the current search; default 0
extern int middle_game;               // game phase of the current search; default 0
extern int end_game;                  // game phase of the current search; default 0
extern int trace_level;               // nodes at ply <= this print trace lines; default 0
extern int noise_level;               // nodes before any search output; default 500
extern int evaluations;               // calls of evaluate in the current search
extern int pawn_hashes;               // pawn hash table hits in the current search
extern int king_hashes;               // king hash table hits in the current search

// Hash tables: sizes in entries, their base-2 logarithms and index masks.
extern int hash_table_size;           // entries per transposition table; default 16384
extern int log_hash_table_size;       // default 14
extern int pawn_hash_table_size;      // default 4096
extern int log_pawn_hash_table_size;  // default 12
extern int king_hash_table_size;      // default 4096
extern int log_king_hash_table_size;  // default 12
extern BITBOARD hash_mask;            // hash_table_size - 1
extern BITBOARD pawn_hash_mask;       // pawn_hash_table_size - 1
extern BITBOARD king_hash_mask;       // king_hash_table_size - 1
extern uint64_t *trans_ref_w;         // white-to-move score table, or null
extern uint64_t *trans_ref_b;         // black-to-move score table, or null
extern uint64_t *trans_ref_x;         // shared move and depth table, or null
extern uint64_t *pawn_hash_table;     // pawn structure scores, or null
extern uint32_t *pawn_hash_table_x;   // pawn file sets, or null
extern uint64_t *king_hash_table;     // king safety scores, or null

// data.cpp
void allocate_hash_tables();
void release_hash_tables();

constexpr int max_ply = 129;           // per-ply arrays cover plies 0..128
constexpr int move_list_size = 5000;

// A line of moves from the root: path[1..length].
struct PATH {
  int from_hash;      // 1 when the line ends in a transposition-table hit
  int length;         // index of the last valid entry of path
  int path[max_ply];  // the moves, path[1] first
};

extern int root_wtm;                        // side to move at the root of the current search
extern int move_list[move_list_size];       // the move lists of all plies, one stack
extern int *first[max_ply];                 // start of each ply's moves in move_list
extern int *last[max_ply];                  // end (exclusive) of each ply's moves
extern int current_move[max_ply];           // the move being searched at each ply
extern int current_phase[max_ply];          // selection stage of current_move
extern int hash_moves[max_ply];             // best move from the table at each ply, 0 if none
extern int in_check[max_ply];               // 1 when the side to move at that ply is in check
extern PATH principal_variation[max_ply];   // best line found below each ply
