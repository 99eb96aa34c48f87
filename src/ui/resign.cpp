// resign.cpp: the game's end judged from the loop: draws by repetition and resigning.
#include "ui/ui.h"

#include "board/board.h"
#include "time/time.h"

// Returns 1 when position[0] has now occurred three times. wtm is the side that has just
// moved; only the entries of the repetition list with the same side to move are counted
// (even indexes hold positions with black to move, odd ones white to move).
int repetition_draw(int wtm) {
  int count = 0;
  for (int i = wtm ? 0 : 1; i <= last_irreversible_move && i < repetition_list_size; i += 2)
    if (repetition_list[i] == position[0].hash_key) count++;
  return count > 2;
}

// Returns 1 when a search score is bad enough to resign on: resigning is on, the score is
// below the threshold, and the opponent is not short of time.
int resign_now(int score) {
  if (!resign || score >= -100LL * resign) return 0;
  return tc_increment > 7 || tc_time_remaining_opponent > 120;
}
