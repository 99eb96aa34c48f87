// edit.cpp: the board editor, word commands compatible with xboard's edit mode.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "make/make.h"

// Edits the game position word by word from input_stream ("white", "black", "#" to clear,
// "c" to switch colour, piece-file-rank words such as Ke8 to place) until "end", "." or the
// end of the input. Castling rights follow from the placement; White is then to move at move
// 1. A position that cannot be played from is refused and the game position stays as it was.
// Returns 1 when the position was set.
int edit() {
  int work[64];
  memcpy(work, position[0].board, sizeof(work));
  int colour = wtm;
  char word[200];
  while (true) {
    // No prompt in ICS mode: a GUI reads every line as protocol.
    if (input_stream == stdin && !ics) {
      printf("edit: ");
      fflush(stdout);
    }
    int got = read_word(input_stream, word, sizeof(word));
    if (got == 0) break;
    if (got < 0) {
      print(0, "word too long, ignored.\n");
      continue;
    }
    if (ics) print(1, "edit.command:%s\n", word);
    if (!strcmp(word, "end") || !strcmp(word, ".")) break;
    if (!strcmp(word, "white")) {
      colour = 1;
    } else if (!strcmp(word, "black")) {
      colour = 0;
    } else if (!strcmp(word, "#")) {
      memset(work, 0, sizeof(work));
    } else if (!strcmp(word, "c")) {
      colour = !colour;
    } else {
      int code = piece_letter_code(word[0]);
      if (code <= 0) {
        print(0, "unrecognized piece %s\n", word);
      } else if (strlen(word) != 3 || word[1] < 'a' || word[1] > 'h' || word[2] < '1' ||
                 word[2] > '8') {
        print(0, "unrecognized square %s\n", word);
      } else {
        work[(word[2] - '1') * 8 + (word[1] - 'a')] = colour ? code : -code;
      }
    }
  }

  position_entry record = edited_record(work);
  if (const char *problem = position_problem(record, 1)) {
    print(0, "illegal position (%s), not set.\n", problem);
    return 0;
  }
  position[0] = record;
  if (log_file) display_chess_board(log_file, position[0]);
  wtm = 1;
  move_number = 1;
  restart_repetition_list(wtm);
  ponder_move = 0;
  return 1;
}
