// xboard_fuzz.cpp: any bytes as xboard command lines, through the front end's own readers and
// its game record: "level", "st", "time"/"otim", "sd", "setboard", "usermove" and moves,
// "undo", "new". A time read is a number of seconds that is not negative and is finite; a FEN
// is refused with the game as it was, or gives a position that passes the consistency check
// and agrees with the second generator; a move is played only when legal, and the game
// record then stays consistent move after move and after every take-back.
//
// The session loop itself (xboard_main) keeps its state where a driver cannot set it back, and
// an analysis search that no input can stop would never end here, so the lines are handed to
// its parts.
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "harness.h"

#include "board/board.h"
#include "ui/ui.h"
#include "xboard/xboard.h"

namespace {

bool sound_seconds(double s) {
  return std::isfinite(s) && s >= 0;
}

void check_consistent(const char *what) {
  validate_position(0, 0);
  if (const char *problem = position_problem(position[0], wtm))
    fuzz::fail("after %s the game cannot be played from (%s)", what, problem);
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  fuzz::reset_state();
  game_new();
  std::istringstream lines(std::string(reinterpret_cast<const char *>(data), size));
  std::string line;
  while (std::getline(lines, line)) {
    size_t blank = line.find(' ');
    std::string word = line.substr(0, blank);
    std::string rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    if (word == "level") {
      xboard_level level;
      if (parse_level(rest.c_str(), &level) &&
          (level.moves < 0 || !sound_seconds(level.base_seconds) ||
           !sound_seconds(level.increment_seconds)))
        fuzz::fail("level read %d moves, %g seconds, %g increment from \"%s\"", level.moves,
                   level.base_seconds, level.increment_seconds, rest.c_str());
    } else if (word == "st") {
      double seconds;
      if (parse_seconds(rest.c_str(), &seconds) && !sound_seconds(seconds))
        fuzz::fail("st read %g seconds from \"%s\"", seconds, rest.c_str());
    } else if (word == "time" || word == "otim" || word == "sd") {
      int value;
      parse_integer(rest.c_str(), &value);
    } else if (word == "setboard") {
      position_entry before = position[0];
      int side = wtm, length = game_length();
      if (!game_set_fen(rest.c_str())) {
        if (memcmp(&before, &position[0], sizeof(before)) != 0 || side != wtm ||
            length != game_length())
          fuzz::fail("a refused setboard changed the game");
      } else {
        fuzz::check_position(wtm, "setboard");
      }
    } else if (word == "undo") {
      int length = game_length();
      if (game_undo() != (length > 0)) fuzz::fail("undo answered wrongly for %d moves", length);
      check_consistent("undo");
    } else if (word == "new") {
      game_new();
    } else {
      std::string text = word == "usermove" ? rest : word;
      if (text.empty() || text.size() > 10) continue;
      int move = input_move_ics(text.c_str(), 0, wtm, 1);
      if (!move) continue;
      fuzz::plain_move m = fuzz::plain(move);
      bool legal = false;
      for (const fuzz::plain_move &l : fuzz::reference_moves(position[0], wtm)) legal |= l == m;
      if (!legal) fuzz::fail("the move \"%s\" was taken but is not legal", text.c_str());
      game_play(move);
      check_consistent("a move");
    }
  }
  return 0;
}
