// ui.h: start-up, the game loop, commands, move text and console output.
#pragma once

#include <cstdio>

#include "board/board.h"
#include "io/input.h"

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
extern char input[200];           // the word the main loop has just read
extern int thinking;              // 1 while the program searches for its own move
extern int pondering;             // 1 while it searches on the opponent's time
extern int ponder_move;           // the move predicted for the opponent; 0 when none
extern int ponder_completed;      // 1 when the last ponder search ran to its end
extern int made_predicted_move;   // 1 when the opponent played ponder_move
extern int opponent_start_time;   // wall clock when the opponent's turn began, tenths
extern int opponent_end_time;     // wall clock when the opponent's move arrived, tenths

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

// usage.cpp
int command_line_request(int argc, char **argv);

// main.cpp (start-up)
void initialize(int continuing);

// main.cpp (the game loop lives beside program entry)
void main_loop();

// utility.cpp
int free_log_id(int from);
int last_log_id();
int open_game_files(int id, int continuing);
int game_file_named(const char *name);
void initialize_tables();
int parse_int(const char *text);
[[noreturn]] void end_program();
void write_game_record(int half_move, const char *text);
void end_game_records(int half_moves);

// option.cpp
int option(const char *text);
int option_from(FILE *source, const char *text);
int option_match(const char *name, const char *word);
int option_get(int from_word, const char *word, char *value, int size);

// help.cpp
void help(int from_word, const char *word);

// input.cpp
int piece_letter_code(char c);
int input_move(const char *text, int ply, int wtm, int silent);
int input_move_ics(const char *text, int ply, int wtm, int silent);
int looks_like_move(const char *text);

// output.cpp
const char *output_move(int move, int ply, int wtm);
const char *output_move_ics(int move, int ply, int wtm);

// setboard.cpp
int set_board();
int set_board_text(const char *text);
const char *position_problem(const position_entry &record, int wtm);

// edit.cpp
int edit();

// resign.cpp
int repetition_draw(int wtm);
int resign_now(int score);
int has_legal_move(int wtm);
const char *mate_result(int wtm);

// record.cpp
int next_half_move();
int recorded_half_moves();
int read_game_record(int half_move, char *text, int size);
void history_list();
int save_game(int from_word, const char *word);
int read_game(int from_word, const char *word);
int continue_game();
long game_record_offset(int half_move);
void record_set_up_position(int halfmove_clock);
void record_usual_start();
int load_set_up_position();
int reset_game(int from_word, const char *word);
int force_move(int from_word, const char *word);
int review_game(int from_word);
int annotate_game(int from_word, const char *word);
void take_back(int half_moves);

// everyday.cpp
extern char agreed_result[8];
int command_fen(int from_word, const char *word);
int command_undo(int from_word, const char *word);
int command_remove(int from_word, const char *word);
int command_hint(int from_word, const char *word);
int command_draw(int from_word, const char *word);
void user_resigns();

// test.cpp
void test();
