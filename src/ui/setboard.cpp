// setboard.cpp: setting the game position from a one-line board text, and the sanity test of
// positions set up by hand.
#include "ui/ui.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/board.h"
#include "make/make.h"

namespace {

// Board letters: a letter's index less 6 is the value stored in the board ("@" is empty).
const char board_letters[] = "kqrbnp@PNBRQK";

// Tells whether c is a blank or a tab.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Tells whether the board supports a castling right: king and rook on their home squares.
bool castling_supported(const int *board, int white, int queen_side) {
  int king_square = white ? 4 : 60;
  int rook_square = (white ? 0 : 56) + (queen_side ? 0 : 7);
  int sign = white ? 1 : -1;
  return board[king_square] == sign * king && board[rook_square] == sign * rook;
}

// Tells whether square s can be the en-passant square (the square passed over by a double
// pawn push) with side wtm to move: empty, the pushed enemy pawn in front of it and the
// pawn's start square behind it empty.
bool enpassant_supported(const int *board, int s, int wtm) {
  if (wtm) return (s >> 3) == 5 && board[s] == 0 && board[s - 8] == -pawn && board[s + 8] == 0;
  return (s >> 3) == 2 && board[s] == 0 && board[s + 8] == pawn && board[s - 8] == 0;
}

// Reads the tail of a standard FEN after the side to move: castling ("-" or letters of KQkq),
// the en-passant square ("-" or a square), and optionally the half-move clock and the move
// number. Returns false, reading nothing, for a tail of another form (the program's own board
// texts, which give rights and square without "-" and without counters).
bool standard_fen_tail(const char *p, int *w_castle, int *b_castle, int *enpassant,
                       int *halfmove_clock, int *full_move) {
  char fields[5][16];
  int n = 0;
  while (*p && n < 5) {
    while (is_blank(*p)) p++;
    if (!*p) break;
    size_t length = 0;
    while (*p && !is_blank(*p)) {
      if (length + 1 >= sizeof(fields[0])) return false;
      fields[n][length++] = *p++;
    }
    fields[n++][length] = 0;
  }
  while (is_blank(*p)) p++;
  if (*p || n < 2 || n > 4) return false;
  const char *castling = fields[0], *square = fields[1];
  if (strcmp(castling, "-") != 0 && strspn(castling, "KQkq") != strlen(castling)) return false;
  bool square_ok = !strcmp(square, "-") || (strlen(square) == 2 && square[0] >= 'a' &&
                                            square[0] <= 'h' && square[1] >= '1' && square[1] <= '8');
  if (!square_ok) return false;
  int counters[2] = {0, 1};
  for (int i = 2; i < n; i++) {
    const char *digits = fields[i];
    if (!digits[0] || strspn(digits, "0123456789") != strlen(digits) || strlen(digits) > 6)
      return false;
    counters[i - 2] = atoi(digits);
  }
  // The program's own texts never hold "-" or counters; only those make the tail a FEN's.
  if (strcmp(castling, "-") != 0 && strcmp(square, "-") != 0 && n == 2) return false;
  if (counters[1] < 1) counters[1] = 1;
  *w_castle = (strchr(castling, 'K') ? 1 : 0) | (strchr(castling, 'Q') ? 2 : 0);
  *b_castle = (strchr(castling, 'k') ? 1 : 0) | (strchr(castling, 'q') ? 2 : 0);
  *enpassant = strcmp(square, "-") ? (square[1] - '1') * 8 + (square[0] - 'a') : -1;
  *halfmove_clock = counters[0];
  *full_move = counters[1];
  return true;
}

// Tells whether a text is meant as a standard FEN: a placement with "/" between ranks, a side
// field, and a standard tail.
bool standard_fen(const char *p) {
  const char *placement_end = p;
  while (*placement_end && !is_blank(*placement_end)) placement_end++;
  if (!memchr(p, '/', placement_end - p)) return false;
  const char *side = placement_end;
  while (is_blank(*side)) side++;
  if (!*side) return false;
  const char *tail = side;
  while (*tail && !is_blank(*tail)) tail++;
  int w, b, e, h, f;
  return standard_fen_tail(tail, &w, &b, &e, &h, &f);
}

} // namespace

// Sets the game position from a board text: eight ranks from rank 8 down, each from the
// a-file (piece letters, "@" for an empty square, digits for runs of empty squares, any other
// character ending the rank), then the side to move and optional castling rights and
// en-passant square. Returns 1 when the position was set; a rank overflow or a position that
// cannot be played leaves the game position unchanged.
int set_board_text(const char *text) {
  int work[64] = {};
  const char *p = text;
  while (is_blank(*p)) p++;

  // A standard FEN is checked whole first (eight full ranks, the side, the counters): a bad one
  // gets one message and changes nothing. The move-text record serves as scratch.
  if (standard_fen(p)) {
    const char *error = nullptr;
    int halfmove_clock, full_move;
    if (read_fen(129, p, &error) < 0 || !read_fen_counters(p, &halfmove_clock, &full_move, &error)) {
      print(0, "illegal position (%s), not set.\n", error);
      return 0;
    }
  }

  // The board part: eight rank ends. The end of the text ends every rank still open.
  for (int rank = 7; rank >= 0; rank--) {
    int count = 0;
    while (*p) {
      char c = *p++;
      const char *letter = strchr(board_letters, c);
      int run = (c >= '1' && c <= '8') ? c - '0' : 0;
      if (letter || run) {
        int squares = letter ? 1 : run;
        if (count + squares > 8) {
          print(0, "more than 8 squares on one rank\n");
          return 0;
        }
        if (letter) work[rank * 8 + count] = static_cast<int>(letter - board_letters) - 6;
        count += squares;
      } else {
        break;
      }
    }
  }

  // The side to move.
  while (is_blank(*p)) p++;
  int side = 0;
  if (*p == 'w' || *p == 'b') {
    side = *p == 'w';
  } else {
    print(0, "side to move is bad\n");
  }
  if (*p) p++;

  // Castling rights and the en-passant square: a standard FEN's fields, or the program's own
  // letters in any order.
  int w_castle = 0, b_castle = 0, enpassant = -1;
  int halfmove_clock = 0, full_move = 0;
  bool fen_tail = standard_fen_tail(p, &w_castle, &b_castle, &enpassant, &halfmove_clock, &full_move);
  for (; *p && !fen_tail; p++) {
    char c = *p;
    if (is_blank(c)) continue;
    if (c == 'K')
      w_castle |= 1;
    else if (c == 'Q')
      w_castle |= 2;
    else if (c == 'k')
      b_castle |= 1;
    else if (c == 'q')
      b_castle |= 2;
    else if (c >= 'a' && c <= 'h' && p[1] >= '1' && p[1] <= '8') {
      enpassant = (p[1] - '1') * 8 + (c - 'a');
      p++;
    } else {
      print(0, "position ok, color/castle/enpassant is bad.\n");
    }
  }
  // Rights the board cannot support would let castling move pieces that are not there.
  if ((w_castle & 1 && !castling_supported(work, 1, 0)) ||
      (w_castle & 2 && !castling_supported(work, 1, 1)) ||
      (b_castle & 1 && !castling_supported(work, 0, 0)) ||
      (b_castle & 2 && !castling_supported(work, 0, 1)) ||
      (enpassant >= 0 && !enpassant_supported(work, enpassant, side))) {
    print(0, "position ok, color/castle/enpassant is bad.\n");
    if (!castling_supported(work, 1, 0)) w_castle &= 2;
    if (!castling_supported(work, 1, 1)) w_castle &= 1;
    if (!castling_supported(work, 0, 0)) b_castle &= 2;
    if (!castling_supported(work, 0, 1)) b_castle &= 1;
    if (enpassant >= 0 && !enpassant_supported(work, enpassant, side)) enpassant = -1;
  }

  // Build the record aside and test it before it replaces the game position. Rebuilding a
  // record resets the repetition list, which must survive a refused position.
  int saved_last = last_irreversible_move;
  position_entry record = position[0];
  memcpy(record.board, work, sizeof(work));
  record.w_castle = w_castle;
  record.b_castle = b_castle;
  record.enpassant_target = enpassant >= 0 ? set_mask[enpassant] : 0;
  record.fifty_moves = halfmove_clock;
  set_chess_bit_boards(&record);
  if (const char *problem = position_problem(record, side)) {
    last_irreversible_move = saved_last;
    print(0, "illegal position (%s), not set.\n", problem);
    return 0;
  }
  position[0] = record;
  wtm = side;
  ponder_move = 0;
  if (fen_tail) move_number = full_move;
  agreed_result[0] = 0;
  display_chess_board(stdout, position[0]);

  // The repetition list restarts from the position set.
  restart_repetition_list(wtm);
  return 1;
}

// The "setboard" command: reads the rest of the line from input_stream, records it (on the
// console too when it comes from a file) and sets the position from it.
int set_board() {
  char line[80];
  read_line(input_stream, line, sizeof(line), 0);
  if (input_stream != stdin)
    print(0, "%s\n", line);
  else if (log_file) {
    fprintf(log_file, "%s\n", line);
    fflush(log_file);
  }
  return set_board_text(line);
}
