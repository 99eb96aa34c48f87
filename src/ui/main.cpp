// main.cpp: program entry and start-up.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "book/book.h"
#include "evaluate/evaluate.h"
#include "search/search.h"

// Builds the tables, sets up the start position, opens the book, the log and the game file,
// and allocates the hash tables.
void initialize(int continuing) {
  // Step 1: tables, each using only those built before it.
  initialize_zero_masks();
  initialize_population_count();
  initialize_masks();
  initialize_random_hash();
  initialize_attack_boards();
  initialize_pawn_masks();
  initialize_piece_masks();

  // Step 2: the start position.
  initialize_chess_board(&position[0]);

  // Step 3: the book, when there is one; its first word is its bucket count.
  book_file = fopen("book.bin", "rb+");
  if (book_file) {
    unsigned char word[4] = {0, 0, 0, 0};
    fseek(book_file, 0, SEEK_SET);
    if (fread(word, 1, 4, book_file) == 4)
      book_file_size = word[0] | (word[1] << 8) | (word[2] << 16) | (word[3] << 24);
    else
      book_file_size = 0;
  }

  // Steps 4 and 5: the log and game files.
  int opened = 0;
  if (continuing) {
    int next = free_log_id(1);
    int last_used = next ? next - 1 : 299;
    if (last_used > 0) opened = open_game_files(last_used, 1);
    if (!opened) {
      if (log_file) fclose(log_file);
      if (history_file) fclose(history_file);
      log_file = history_file = nullptr;
      printf("\nsorry.  nothing to continue.\n\n");
    }
  }
  if (!opened) {
    int id = free_log_id(1);
    if (id)
      open_game_files(id, 0);
    else
      printf("log.1 to log.299 are all in use; this game is not logged.\n");
  }

  // Steps 6 to 9: hash tables and their masks.
  allocate_hash_tables();
}

int main(int argc, char **argv) {
  input_stream = stdin;
  int continuing = argc > 1 && strcmp(argv[1], "c") == 0;
  initialize(continuing);
  print(0, "Quorel Chess for DOS (v%s)\n\n", version);
  print(0, "[Type \"help\" for assistance, \"exit\" to leave, e4, Nf3, etc.]\n\n");
  main_loop();
  return 0;
}
