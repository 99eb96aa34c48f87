// everyday.cpp: the commands players type first: fen, undo, remove, hint, draw, and resigning.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "movegen/movegen.h"
#include "search/search.h"

namespace {

// The program agrees to a draw when its own score is at most this, in centipawns: half a pawn
// behind.
constexpr int draw_accept_score = -50;

// Searches the game position briefly and quietly for the side to move; returns the score for
// that side, with the best line in principal_variation[1] (empty when there is no legal move).
int short_search() {
  int saved_depth = search_depth, saved_verbosity = verbosity_level;
  search_depth = 4;
  verbosity_level = 0;
  position[1] = position[0];
  thinking = 1;
  int score = iterate(wtm);
  thinking = 0;
  search_depth = saved_depth;
  verbosity_level = saved_verbosity;
  return score;
}

} // namespace

// The result of a game ended by agreement or resignation ("1-0", "0-1", "1/2-1/2"), or "" while
// it goes on; mate, stalemate and draws by rule are judged from the position itself.
char agreed_result[8] = "";

// Prints the FEN of the game position.
int command_fen(int, const char *) {
  char text[128];
  write_fen(0, wtm, position[0].fifty_moves, move_number, text, sizeof(text));
  printf("%s\n", text);
  fflush(stdout);
  return 1;
}

// Takes back one half-move ("undo") or two ("remove").
int command_undo(int, const char *) {
  take_back(1);
  return 1;
}

int command_remove(int, const char *) {
  take_back(2);
  return 1;
}

// Shows the move the program expects of the side to move: its prediction, or else the first
// move of a short search.
int command_hint(int, const char *) {
  int move = ponder_move;
  if (!move && !thinking && !pondering) {
    short_search();
    if (principal_variation[1].length >= 1) move = principal_variation[1].path[1];
  }
  if (!move || moved_piece(move) == null_piece) {
    printf("no hint available.\n");
  } else {
    printf("hint: %s\n", ics ? output_move_ics(move, 0, wtm) : output_move(move, 0, wtm));
  }
  fflush(stdout);
  return 1;
}

// Claims a draw by threefold repetition or the fifty-move rule; otherwise offers one, which the
// program accepts when a short search finds it behind.
int command_draw(int, const char *) {
  if (repetition_draw(!wtm)) {
    printf("draw claimed: the position has occurred three times.\n");
    strcpy(agreed_result, "1/2-1/2");
  } else if (fifty_move_draw(wtm)) {
    printf("draw claimed: fifty moves without a capture or a pawn move.\n");
    strcpy(agreed_result, "1/2-1/2");
  } else {
    // The program plays the side not to move at the opponent's prompt.
    int score = -short_search();
    if (score <= draw_accept_score) {
      printf("draw accepted.\n");
      strcpy(agreed_result, "1/2-1/2");
    } else {
      printf("draw declined: no repetition or fifty-move draw to claim, and Quorel plays on.\n");
    }
  }
  fflush(stdout);
  return 1;
}

// The opponent, the side to move, resigns.
void user_resigns() {
  printf("%s resigns: %s.\n", wtm ? "white" : "black", wtm ? "0-1" : "1-0");
  strcpy(agreed_result, wtm ? "0-1" : "1-0");
  fflush(stdout);
}
