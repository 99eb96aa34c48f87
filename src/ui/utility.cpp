// utility.cpp: file numbering, the game file records and the end of the program.
#include "ui/ui.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "book/book.h"
#include "evaluate/evaluate.h"
#include "make/make.h"

namespace {

// Tells whether a file of that name exists (whether or not it can be read).
bool file_exists(const char *name) {
  return access(name, F_OK) == 0;
}

bool is_space(int c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Tells whether the file called name is the file open as stream (the same file, whatever the
// name it was opened by).
bool same_file(FILE *stream, const char *name) {
  struct stat open_file, named_file;
  return stream && fstat(fileno(stream), &open_file) == 0 && stat(name, &named_file) == 0 &&
         open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

} // namespace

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

// Returns the number of the last game, the one a continued game goes on with: the number
// before the first N from 1 for which log.N does not exist (0 when there is no log.1, 299 when
// log.1 to log.299 all exist).
int last_log_id() {
  char log_name[32];
  for (int id = 1; id <= 299; id++) {
    snprintf(log_name, sizeof(log_name), "log.%d", id);
    if (!file_exists(log_name)) return id - 1;
  }
  return 299;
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
    if (log_file && history_file) {
      // The new output follows the old on a line of its own.
      bool line_open = fseek(log_file, -1, SEEK_END) == 0 && fgetc(log_file) != '\n';
      fseek(log_file, 0, SEEK_END);
      if (line_open) fputc('\n', log_file);
    }
  } else {
    log_file = fopen(log_name, "w");
    history_file = fopen(game_name, "w+");
  }
  log_id = id;
  game_files_new = !continuing;
  return log_file && history_file;
}

// Tells whether name is the game file or the log being written, by whatever name.
int game_file_named(const char *name) {
  return same_file(history_file, name) || same_file(log_file, name);
}

// Converts the leading decimal number of text, stopping at the first non-digit (so that a
// non-number gives 0); values beyond the int range are clamped instead of overflowing.
int parse_int(const char *text) {
  while (is_space(*text)) text++;
  int sign = 1;
  if (*text == '-' || *text == '+') sign = *text++ == '-' ? -1 : 1;
  long long value = 0;
  for (; *text >= '0' && *text <= '9'; text++) {
    value = value * 10 + (*text - '0');
    if (value > INT_MAX) {
      value = sign > 0 ? INT_MAX : static_cast<long long>(INT_MAX) + 1;
      break;
    }
  }
  return static_cast<int>(sign * value);
}

// Closes the book and the game file, which ends where the game ends, says goodbye and ends the
// program with status 0.
void end_program() {
  finish_game_file();
  if (book_file) fclose(book_file);
  if (history_file) fclose(history_file);
  book_file = history_file = nullptr;
  print(0, "execution complete.\n");
  fflush(stdout);
  if (log_file) fclose(log_file);
  log_file = nullptr;
  exit(0);
}

// Writes a move text into its ten-character record of the game file, with the blank after it.
void write_game_record(int half_move, const char *text) {
  long offset = game_record_offset(half_move);
  if (!history_file || offset < 0) return;
  fseek(history_file, offset, SEEK_SET);
  fprintf(history_file, "%*s ", record_size, text);
  fflush(history_file);
}

// Cuts the game file after its first half_moves records (and the blank after the last), where
// the game now ends.
void end_game_records(int half_moves) {
  long end = game_record_offset(half_moves);
  if (!history_file || end < 0) return;
  // The blank after the last record stays; a game without moves is its set-up position alone.
  if (game_record_offset(half_moves - 1) >= 0) end++;
  fflush(history_file);
  if (ftruncate(fileno(history_file), end) != 0)
    print(0, "the game file could not be cut after move %d.\n", (half_moves + 1) / 2);
}
