// utility.cpp: log and game file numbering, and the main loop's word reader.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// Tells whether a file of that name exists (whether or not it can be read).
bool file_exists(const char *name) { return access(name, F_OK) == 0; }

}  // namespace

// Returns the first number from `from` to 299 for which neither log.N nor game.N exists,
// or 0 when every number is taken. An existing game file is never overwritten.
int free_log_id(int from) {
  char log_name[32], game_name[32];
  for (int id = from < 1 ? 1 : from; id <= 299; id++) {
    snprintf(log_name, sizeof(log_name), "log.%d", id);
    snprintf(game_name, sizeof(game_name), "game.%d", id);
    if (!file_exists(log_name) && !file_exists(game_name)) return id;
  }
  return 0;
}

// Opens log.N and game.N as log_file and history_file: created empty for a new game, or
// opened for update with the log positioned at its end when continuing. Returns 1 when both
// files are open.
int open_game_files(int id, int continuing) {
  char log_name[32], game_name[32];
  if (log_file) fclose(log_file);
  if (history_file) fclose(history_file);
  log_file = history_file = nullptr;
  snprintf(log_name, sizeof(log_name), "log.%d", id);
  snprintf(game_name, sizeof(game_name), "game.%d", id);
  if (continuing) {
    log_file = fopen(log_name, "r+");
    history_file = fopen(game_name, "r+");
    if (log_file) fseek(log_file, 0, SEEK_END);
  } else {
    log_file = fopen(log_name, "w");
    history_file = fopen(game_name, "w+");
  }
  log_id = id;
  return log_file && history_file;
}

// Reads words until "end", "quit" or the end of the input. The game itself arrives with the
// command interpreter; until then every other word is answered plainly.
void main_loop() {
  char word[200];
  while (true) {
    printf("%s(%d): ", wtm ? "white" : "black", move_number);
    fflush(stdout);
    if (fscanf(input_stream, "%199s", word) != 1) break;
    if (log_file) fprintf(log_file, "%s(%d): %s\n", wtm ? "white" : "black", move_number, word);
    if (!strcmp(word, "end") || !strcmp(word, "quit")) break;
    print(0, "moves and commands are not available yet.\n");
  }
}
