// ponder.cpp: thinking on the opponent's time about the reply to the predicted move.
#include "ui/ui.h"

#include "make/make.h"
#include "movegen/movegen.h"
#include "search/search.h"
#include "time/time.h"

// Searches the program's reply to the predicted move while the opponent thinks. Returns 1
// when the opponent played the predicted move during the search.
int ponder(int wtm) {
  // Steps 1 and 2: the move to ponder on, from the table when none was predicted.
  ponder_completed = 0;
  if (!input_can_interrupt()) return 0;
  if (!ponder_move) {
    int alpha = -mate_score;
    current_move[0] = 0;
    lookup(0, 0, wtm, &alpha, alpha, mate_score);
    if (hash_moves[0] && legal_move(0, wtm, hash_moves[0])) {
      make_move(0, hash_moves[0], wtm);
      if (!check(1, wtm)) ponder_move = hash_moves[0];
    }
  }
  if (!ponder_move) return 0;
  // Step 3: say what is expected.
  print(2, "%s(%d): %s [pondering]\n", wtm ? "white" : "black", move_number,
        output_move(ponder_move, 0, wtm));
  // Step 4: play it on the search board and into the repetition list.
  make_move(0, ponder_move, wtm);
  int saved_last = last_irreversible_move;
  if (last_irreversible_move < repetition_list_size - 1) {
    last_irreversible_move++;
    repetition_list[last_irreversible_move] = position[1].hash_key;
  }
  if (repetition_draw(wtm)) print(0, "game is a draw by repetition\n");
  // Steps 5 and 6: search the program's reply.
  if (whisper) snprintf(whisper_text, sizeof(whisper_text), "n/a");
  pondering = 1;
  iterate(!wtm);
  pondering = 0;
  // Steps 7 and 8: the outcome.
  if (!abort_search) ponder_completed = 1;
  last_irreversible_move = saved_last;
  return made_predicted_move;
}
