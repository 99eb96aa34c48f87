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

// Root and search state of the current search.
extern int root_alpha;            // lower bound of the root window
extern int root_beta;             // upper bound of the root window
extern int root_value;            // best root score in the current window
extern int last_search_value;     // score of the last iteration inside its window
extern int failed_high;           // 1 while re-searching after a fail high
extern int failed_low;            // 1 while re-searching after a fail low
extern int easy_move;             // 1 when the best root move stands out
extern int iteration_depth;       // depth of the current iteration, 1..64
extern int last_mate_score;       // root score of the last search that found a mate; 0 at start
extern int nodes_searched;        // nodes of the current search
extern int max_search_depth;      // deepest ply reached by the current search
extern int next_time_check;       // node count of the next clock and keyboard poll
extern int abort_search;          // 1 when the search must unwind at once
extern int start_time;            // tenths: clock reading at the start of the search
extern int end_time;              // tenths: clock reading at the last report
extern int program_start_time;    // tenths: start of the program's own search
extern int program_end_time;      // tenths: end of the program's own search
extern char whisper_text[504];    // best line for the whisper lines
extern int whisper_value;         // its score
extern int whisper_depth;         // its depth

// iterate.cpp, root.cpp
int iterate(int wtm);
void root_move_list(int wtm);
void search_output(int wtm, int value, int bound);

// search.cpp, history.cpp
int search(int alpha, int beta, int wtm, int depth, int ply);
int extend_depth(int ply, int depth, int wtm);
void history_best(int ply, int depth, int wtm);
void history_refutation(int ply, int depth, int wtm);

// extend.cpp, extendd.cpp, quiesce.cpp, full.cpp
int extend(int alpha, int beta, int wtm, int depth, int ply);
int extend_full(int alpha, int beta, int wtm, int depth, int ply);
int quiesce(int alpha, int beta, int wtm, int depth, int ply);
int quiesce_full(int alpha, int beta, int wtm, int depth, int ply);
int full_width(int ply, int depth, int wtm);

// Counts a node, polls the clock and the keyboard when due; returns 1 when the search must
// unwind.
int node_prologue();
// Prints a trace line for the move being searched at ply, indented by ply; tag names the search.
void trace_move(int ply, int depth, int wtm, int alpha, const char *tag);
// Records the moves leading to ply as the line of principal_variation[record].
void record_path(int record, int ply, int from_hash);

// ponder.cpp, interupt.cpp
int ponder(int wtm);
int check_input();
void interrupt();
void prepare_keyboard();

// quiesce.cpp: shared pieces of the frontier searches.
int frontier_lookup(int ply, int depth, int wtm, int *alpha, int alpha0, int beta, int *result);
int last_ply_value(int alpha, int beta, int wtm, int ply);
// full.cpp
int evasion_search(int alpha, int beta, int wtm, int depth, int ply, int band);

#include "evaluate/evaluate.h"
#include "search/pending.h"
#include "ui/ui.h"
