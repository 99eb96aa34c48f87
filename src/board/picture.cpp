// picture.cpp: boards, bit boards, piece tables, move words, scores and times as text, for the
// console and for the reports of the search and the consistency checks.
#include "board/picture.h"

#include <cstdio>
#include <cstdlib>

// Draws the position's pieces as a framed board, rank 8 at the top.
void display_chess_board(FILE *stream, const position_entry &record) {
  const char *cells[64];
  for (auto &cell : cells) cell = "  ";
  auto mark = [&](BITBOARD set, const char *text) {
    for (; set; set &= clear_mask[first_one(set)]) cells[first_one(set)] = text;
  };
  mark(record.w_king, "K ");
  mark(record.b_king, "*K");
  mark(record.w_queen, "Q ");
  mark(record.b_queen, "*Q");
  mark(record.w_rook, "R ");
  mark(record.b_rook, "*R");
  mark(record.w_bishop, "B ");
  mark(record.b_bishop, "*B");
  mark(record.w_knight, "N ");
  mark(record.b_knight, "*N");
  mark(record.w_pawn, "P ");
  mark(record.b_pawn, "*P");
  const char *rule = "       +---+---+---+---+---+---+---+---+\n";
  fprintf(stream, "\n%s", rule);
  for (int rank = 7; rank >= 0; rank--) {
    fprintf(stream, "   %2d  ", rank + 1);
    for (int file = 0; file < 8; file++) fprintf(stream, "| %s", cells[rank * 8 + file]);
    fprintf(stream, "|\n%s", rule);
  }
  fprintf(stream, "         a   b   c   d   e   f   g   h\n\n");
  fflush(stream);
}

// Writes the eight cells of one rank of a bitboard picture.
namespace {

void display_bit_board_rank(BITBOARD set, int rank) {
  for (int file = 0; file < 8; file++)
    printf("%s", (set & set_mask[rank * 8 + file]) ? "X " : "- ");
}

} // namespace

// Draws one bitboard on the console, rank 8 at the top.
void display_bit_board(BITBOARD set) {
  for (int rank = 7; rank >= 0; rank--) {
    printf("  %2d ", rank * 8);
    display_bit_board_rank(set, rank);
    printf("\n");
  }
}

// Draws an expected and a found bitboard side by side.
void display_2_bit_boards(BITBOARD good, BITBOARD bad) {
  printf("          good                     bad\n");
  for (int rank = 7; rank >= 0; rank--) {
    printf("  %2d ", rank * 8);
    display_bit_board_rank(good, rank);
    printf("     %2d ", rank * 8);
    display_bit_board_rank(bad, rank);
    printf("\n");
  }
}

// Draws two tables of one value per square side by side, white's first.
void display_piece_boards(const int *white, const int *black) {
  printf("              white                               black\n");
  for (int rank = 7; rank >= 0; rank--) {
    for (int file = 0; file < 8; file++) printf("%3d ", white[rank * 8 + file]);
    printf("    ");
    for (int file = 0; file < 8; file++) printf("%3d ", black[rank * 8 + file]);
    printf("\n");
  }
}

// Prints the fields of a move word on one line.
void display_chess_move(const char *caption, int move) {
  printf("%s  piece=%d, from=%d, to=%d, captured=%d, promote=%d\n", caption, moved_piece(move),
         from_square(move), to_square(move), captured_piece(move), promote_piece(move));
}

// Formats a score in pawns, or as a mate distance in moves, seven characters wide.
const char *display_evaluation(int v) {
  static char out[32];
  int magnitude = std::abs(v);
  if (magnitude < mate_threshold)
    snprintf(out, sizeof(out), "%7.2f", v / 100.0);
  else if (magnitude > mate_score)
    snprintf(out, sizeof(out), "%s", v < 0 ? "-infnty" : "+infnty");
  else if (v == mate_in_one)
    snprintf(out, sizeof(out), "   Mate");
  else if (v == mated_at_root)
    snprintf(out, sizeof(out), "  -Mate");
  else if (v > 0)
    snprintf(out, sizeof(out), "  Mat%.2d", (mate_score - v) / 2);
  else
    snprintf(out, sizeof(out), " -Mat%.2d", (mate_score - magnitude) / 2);
  return out;
}

// Formats tenths of a second as seconds below a minute, else as minutes:seconds.
const char *display_time(unsigned int t) {
  static char out[32];
  if (t <= 599)
    snprintf(out, sizeof(out), "%5.1fs", t / 10.0);
  else
    snprintf(out, sizeof(out), "%3u:%02u", (t / 10) / 60, (t / 10) % 60);
  return out;
}
