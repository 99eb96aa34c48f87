// main.cpp: program entry, start-up and the main game loop.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "book/book.h"
#include "evaluate/evaluate.h"
#include "make/make.h"
#include "search/search.h"
#include "time/time.h"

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
    if (opened) {
      char command[32];
      snprintf(command, sizeof(command), "read=game.%d", last_used);
      option(command);
    } else {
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

// Tells whether a move is legal for the side to move in the game position: its text reads
// back as the same legal move.
static bool still_legal(int move) {
  return same_move(input_move(output_move(move, 0, wtm), 0, wtm, 1), move);
}

// Runs one move of the opponent (or a request to move now) and then the program's reply, for
// ever; the "end" and "quit" commands and the end of the standard input leave the program.
void main_loop() {
  while (true) {
    // Step 1: the opponent's clock starts.
    opponent_start_time = get_time(1);
    made_predicted_move = 0;
    ponder_completed = 0;
    int move = 0;

    // Steps 2 to 6: read words until one is a move, or "move" or "go". Pondering while the
    // opponent thinks arrives with the search.
    while (true) {
      if (!ics) printf("%s(%d): ", wtm ? "white" : "black", move_number);
      fflush(stdout);
      int got = read_word(input_stream, input, sizeof(input));
      if (got == 0) {
        // The end of the keyboard ends the program as "end" does; the end of an input file
        // returns to the stream that was read before it.
        if (input_stream == stdin) end_program();
        pop_input_stream();
        continue;
      }
      if (got < 0) {
        print(0, "word too long, ignored.\n");
        continue;
      }
      if (ponder_move && strcmp(input, ".") == 0 && still_legal(ponder_move)) {
        made_predicted_move = 1;
        opponent_end_time = get_time(1);
      }

      // Step 3: the word goes to the log beside its prompt.
      if (log_file) {
        fprintf(log_file, "%s(%d): %s\n", wtm ? "white" : "black", move_number, input);
        fflush(log_file);
      }

      // Step 4: "." stands for the predicted move.
      if (made_predicted_move) {
        move = ponder_move;
        break;
      }

      // Step 5: commands first.
      opponent_end_time = get_time(1);
      if (option(input)) continue;

      // Step 6: "move" and "go" ask the program to play for the side to move.
      if (strcmp(input, "move") == 0 || strcmp(input, "go") == 0) {
        position[1] = position[0];
        break;
      }
      if (!ics) {
        move = input_move(input, 0, wtm, 0);
      } else {
        // A coordinate move may come for either side; one for the other side makes that side
        // the side to move. The messages are those of the side to move.
        move = input_move_ics(input, 0, wtm, 1);
        if (!move) {
          move = input_move_ics(input, 0, !wtm, 1);
          if (move)
            wtm = !wtm;
          else
            input_move_ics(input, 0, wtm, 0);
        }
      }
      if (move) break;
    }

    // Step 7: record and make the opponent's move.
    if (move) {
      write_game_record(2 * (move_number - 1) + (wtm ? 0 : 1), output_move(move, 0, wtm));
      if (ics) printf("%d. %s\n", move_number, output_move_ics(move, 0, wtm));
      make_move_root(move, wtm);
      ponder_move = 0;
      if (repetition_draw(wtm)) print(0, "game is a draw by repetition\n");
      wtm = !wtm;
      if (wtm) move_number++;
      print(1, "              time used: %s\n",
            display_time(static_cast<unsigned>(opponent_end_time - opponent_start_time)));
    }

    // Step 8: the whole root record is checked against a from-scratch computation.
    validate_position(0, move);

    // Steps 9 to 16: the program's reply, unless in force mode. It needs the search, which is
    // not part of the program yet, so play goes on as in force mode.
    if (!force) print(0, "no reply: the search is not available yet.\n");

    // Step 17: the history tables age here once they exist (with the search's move ordering).
  }
}

// Starts the program: tables and files, the command-line words, the banner, the game.
int main(int argc, char **argv) {
  input_stream = stdin;
  int continuing = argc > 1 && strcmp(argv[1], "c") == 0;
  command_line_words = 1;
  initialize(continuing);
  // Every command-line word but "c" is a command, run before the banner as if typed.
  for (int i = 1; i < argc; i++)
    if (strcmp(argv[i], "c") != 0) option(argv[i]);
  command_line_words = 0;
  print(0, "Quorel Chess for DOS (v%s)\n\n", version);
  print(0, "[Type \"help\" for assistance, \"exit\" to leave, e4, Nf3, etc.]\n\n");
  main_loop();
  return 0;
}
