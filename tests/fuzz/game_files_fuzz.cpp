// game_files_fuzz.cpp: any bytes as game.1 and log.1, then the program started with "c" to
// continue that game: it lists the game, moves, saves it and ends. It must end with status 0
// (every position it reached passed its consistency check), keep what log.1 held before its new
// lines, and keep game.1.
//
// Input: the game file's bytes, then optionally a line "#log" and the log file's bytes.
#include <string>

#include "harness.h"

int fuzz::one_input(const uint8_t *data, size_t size) {
  fuzz::clean_scratch();
  fuzz::reset_state();
  std::string bytes(reinterpret_cast<const char *>(data), size);
  size_t split = bytes.find("\n#log\n");
  std::string game = bytes.substr(0, split);
  std::string log = split == std::string::npos ? "" : bytes.substr(split + 6);
  fuzz::write_file("game.1", game);
  fuzz::write_file("log.1", log);
  fuzz::run_program({"c"}, "history\nmove\nhistory\nsavegame saved.txt\nreset 1\nend\n");
  bool exists = false;
  std::string log_after = fuzz::read_file("log.1", &exists);
  if (!exists || log_after.compare(0, log.size(), log) != 0)
    fuzz::fail("continuing the game did not keep what log.1 held");
  fuzz::read_file("game.1", &exists);
  if (!exists) fuzz::fail("continuing the game lost game.1");
  return 0;
}
