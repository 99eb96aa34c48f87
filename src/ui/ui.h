// ui.h: start-up, the game loop, commands, move text and console output.
#pragma once

#include <cstdio>

#include "board/board.h"

// Configuration and game state kept by the user interface.
extern const char *version;       // shown in the banner
extern int ics;                   // ICS mode: coordinate moves, "%d. %s" lines; default 0
extern int whisper;               // 1: whisper a search summary, 2+: also the variation; default 0
extern int kibitz;                // print mate announcements as kibitz lines; default 0
extern int log_id;                // number of the current log.N and game.N; default 1
extern int move_number;           // current move number; default 1
extern int wtm;                   // side to move in position[0]: 1 white, 0 black
extern int force;                 // force mode: moves for both sides, no reply; default 0
extern const char *audible_alarm; // printed just before the program's move: BEL or ""
extern int ansi;                  // ANSI highlighting; default 0
extern int do_ponder;             // think on the opponent's time; default 1
extern int resign;                // resignation threshold in pawns, 0 never; default 5
extern int verbosity_level;       // console shows print levels up to this; default 9
extern FILE *log_file;            // log.N, or null
extern FILE *history_file;        // game.N, or null
extern FILE *input_stream;        // where words are read from; the standard input at start

// display.cpp
void print(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
const char *normal();
const char *reverse();
const char *display_evaluation(int score);
const char *display_time(unsigned int tenths);
void display_chess_board(FILE *stream, const position_entry &record);
void display_bit_board(BITBOARD set);
void display_2_bit_boards(BITBOARD good, BITBOARD bad);
void display_piece_boards(const int *white, const int *black);
void display_chess_move(const char *caption, int move);

// output.cpp
const char *output_move(int move, int ply, int wtm);

// main.cpp (start-up)
void initialize(int continuing);

// utility.cpp
int free_log_id(int from);
int open_game_files(int id, int continuing);
void main_loop();
