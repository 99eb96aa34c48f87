// internal.h: what the xboard session's two halves share: the commands and the game they
// drive (session.cpp), and the searches they start with the input that arrives meanwhile
// (searches.cpp).
#pragma once

#include <deque>
#include <set>
#include <string>

#include "board/board.h"
#include "engine/engine.h"
#include "io/protocol.h"
#include "search/reports.h"
#include "xboard/xboard.h"

namespace xboard_session {

// What the program is doing while input arrives.
enum class activity { idle, thinking, pondering, analyzing };

// The settings and the state of the session.
struct session_state {
  bool force_mode = false;      // neither side is played by the program
  int program_side = 0;         // the side the program plays outside force mode: 1 white
  bool post = false;            // thinking lines on
  bool analyzing = false;       // analyze mode
  bool analysis_done = false;   // the analysis of this position ran to its end
  bool game_over = false;       // the program plays no more moves in this game: it has
                                // claimed a result or resigned, or "result" came
  int depth_limit = 0;          // "sd", 0 none
  double move_seconds = 0;      // "st", 0 none
  xboard_level level;           // "level"
  int own_clock = 30000;        // "time", centiseconds
  int opponent_clock = 30000;   // "otim", centiseconds
  int pending_memory = 0;       // "memory" received during a search, applied after it; 0 none
  int predicted = 0;            // the reply expected to the program's last move, 0 none
  bool paused = false;          // "pause": no search runs until "resume"
  long long nps = 0;            // "nps": the clock counts nodes at this rate; 0 the wall clock
  int losing_moves = 0;         // the program's searches in a row below the resign threshold
  std::string last_command;     // the command word of the line handled before this one
};

// The program resigns after this many of its own searches in a row found it lost beyond the
// threshold: one bad score is not yet a hopeless game.
constexpr int losing_moves_to_resign = 3;

extern session_state state;
extern std::deque<std::string> after_move; // answers held until the program's move is out ("pong")

// What the running search is and what has happened to it.
struct search_run {
  activity kind = activity::idle;
  bool discard = false;    // a command has changed the game: the result is not played
  bool stopped = false;    // input has stopped it
  bool ponder_hit = false; // the opponent played the move pondered on
  int pondered = 0;        // that move
  position_entry before;   // the game position before it
  std::string pondered_text; // the move pondered on, as the GUI reads it
  int start = 0;           // wall clock at the start, tenths
  std::set<std::string> sent_lines; // depth, score and moves of each thinking line sent
  int last_line_move = 0;  // the first move of the last thinking line sent, 0 before one
  int root_number = 0;     // the root move being searched: its place in the list, from 1,
  int root_count = 0;      // the moves in the list
  int root_move = 0;       // and the move (0 before the search reports one)
};

extern search_run run;

// session.cpp
// The session's lines, 4096 characters of a line kept at most (a FEN is under 100); the
// session's log gets them. The lines read during a search that the loop takes next are held in
// it (pending).
extern protocol_channel channel;
extern std::deque<std::string> &pending;

// Writes a protocol line from a printf format and flushes it (into the session's log too).
void send(const char *format, ...) __attribute__((format(printf, 1, 2)));
// Writes a coordinate text's promotion letter in lower case (e7e8q); Chess960 castling stays
// O-O or O-O-O.
void lower_promotion(std::string &text);
// Returns the coordinate text of a move with a lower-case promotion letter (e7e8q).
std::string move_text(int move);
// Splits a line into its first word and the rest, without the blanks between.
void split(const std::string &line, std::string *word, std::string *rest);
// Returns the legal move of the side to move that a coordinate text names, or 0.
int legal_move_text(const std::string &text);
// Sizes the tables to fit a memory budget in megabytes, by the engine's rule for every front
// end (engine/settings.h); tables of that size already are kept as they are.
void apply_memory(int megabytes);
// Answers "hint": the reply the program expects, or the move it would play now.
void send_hint();

// When a command may run while the program searches.
enum search_rule {
  takes_any_time,  // settings and answers: run at once, the search goes on
  stops_search,    // changes the game: the search stops, its result is dropped, then it runs
};

struct xboard_command {
  const char *name;
  void (*run)(const std::string &rest);
  search_rule rule;
};

// Finds a command by its whole name.
const xboard_command *find_command(const std::string &word);

// searches.cpp
// Writes a thinking line under "post": depth, score, time in centiseconds, nodes and the line
// of moves in coordinates.
void thinking_line(const line_report &r);
// Notes the root move the search takes up next, for "stat01".
void note_root_move(const progress_report &r);
// Reads and handles the lines that have arrived during a search; called by the search when
// input is waiting.
void search_input();
// Runs a search of the kind given on the game position, for the side to move, with the
// session's limits: its own move within the time target and the depth limit, a ponder search
// until the opponent moves, or an analysis until told to stop.
search_result run_search(activity kind);
// Searches and plays the program's move.
void think_and_move();
// Thinks on the opponent's time about the reply to the predicted move, played on the board
// for the search, until the opponent moves. On a hit the search goes on as the program's own
// and its move is played; otherwise the predicted move is taken back.
void ponder_and_maybe_move();

} // namespace xboard_session
