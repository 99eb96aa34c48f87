// game_files.cpp: log.N and game.N: opening them, the game file's records, and what is said when
// they cannot be written. The game file's bytes are kept in memory too, so that "history",
// "savegame" and taking moves back work from the game in memory when the file cannot be written.
#include "ui/ui.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "io/files.h"

namespace {

// The game file's bytes as written, whether or not the file took them.
std::string game_memory;

// The largest game file read into memory when a game is continued (a game of some 90,000
// moves); a longer file is read to there.
constexpr long game_memory_limit = 1L << 20;

// history_file once one of its writes has failed, and the file it was: it is written no more
// and read no more. (A stream opened later may have the same address, not the same file.)
FILE *failed_game_file = nullptr;
dev_t failed_device = 0;
ino_t failed_inode = 0;
std::string game_label = "game file"; // "game file game.N", for messages

// The log opened here: its descriptor's state, the stream over it, and its name.
checked_descriptor log_state;
FILE *checked_log = nullptr;
std::string log_label = "log file";
bool log_fault_told = false;

// Start-up's "cannot write here" is said once a run.
bool unwritable_told = false;

// Tells whether the game file takes writes and answers reads.
bool game_file_usable() {
  if (!history_file) return false;
  if (history_file != failed_game_file) return true;
  struct stat file;
  if (fstat(fileno(history_file), &file) == 0 &&
      (file.st_dev != failed_device || file.st_ino != failed_inode)) {
    failed_game_file = nullptr;
    return true;
  }
  return false;
}

// Tells whether the file called name is the file open as stream (the same file, whatever the
// name it was opened by).
bool same_file(FILE *stream, const char *name) {
  if (!stream) return false;
  int fd = fileno(stream);
  if (fd < 0 && stream == checked_log && log_state.fd >= 0) fd = log_state.fd;
  struct stat open_file, named_file;
  return fd >= 0 && fstat(fd, &open_file) == 0 && stat(name, &named_file) == 0 &&
         open_file.st_dev == named_file.st_dev && open_file.st_ino == named_file.st_ino;
}

// Reads the continued game file into memory.
void load_game_memory() {
  game_memory.clear();
  struct stat file;
  if (!history_file || fstat(fileno(history_file), &file) != 0 || !S_ISREG(file.st_mode)) return;
  long size = std::min(static_cast<long>(file.st_size), game_memory_limit);
  game_memory.resize(static_cast<size_t>(size));
  size_t got = 0;
  if (fseek(history_file, 0, SEEK_SET) == 0) got = fread(game_memory.data(), 1, game_memory.size(), history_file);
  game_memory.resize(got);
}

// The size of the game file, -1 when it is not known.
long file_size(FILE *file) {
  struct stat status;
  if (fflush(file) != 0 || fstat(fileno(file), &status) != 0) return -1;
  return static_cast<long>(status.st_size);
}

// Says, once a run, which of the new game's files could not be made and why.
void tell_unwritable(const char *log_name, int log_error, const char *game_name, int game_error) {
  if (unwritable_told || (!log_error && !game_error)) return;
  unwritable_told = true;
  if (log_error && game_error && log_error == game_error)
    print(0, "cannot write %s or %s here: %s; the game is not recorded on disk (history and "
             "savegame work from memory).\n",
          log_name, game_name, error_text(game_error).c_str());
  else if (game_error)
    print(0, "cannot write %s here: %s; the moves are not recorded on disk (history and "
             "savegame work from memory).\n",
          game_name, error_text(game_error).c_str());
  if (log_error && (!game_error || log_error != game_error))
    print(0, "cannot write %s here: %s; the game is not logged.\n", log_name,
          error_text(log_error).c_str());
}

} // namespace

FILE *open_log(const char *name, const char *mode) {
  FILE *stream = open_checked_file(name, mode, &log_state);
  if (!stream) return nullptr;
  log_state.cut_back = true;
  lseek(log_state.fd, 0, SEEK_END);
  checked_log = stream;
  log_label = std::string("log file ") + name;
  log_fault_told = false;
  return stream;
}

void report_file_faults() {
  // log_state's descriptor is closed with its stream: a later stream at the same address is
  // another file.
  if (log_file && log_file == checked_log && log_state.fd >= 0 && log_state.error &&
      !log_fault_told) {
    log_fault_told = true;
    print(0, "%s: %s; the game is no longer logged.\n", log_label.c_str(),
          error_text(log_state.error).c_str());
  }
}

// Opens log.N and game.N as log_file and history_file: created empty for a new game, or
// opened for update with the log positioned at its end when continuing. Returns 1 when both
// files are open. New files that cannot be made are reported, once a run.
int open_game_files(int id, int continuing) {
  char log_name[32], game_name[32];
  if (log_file) fclose(log_file);
  if (history_file) fclose(history_file);
  log_file = history_file = nullptr;
  failed_game_file = nullptr;
  game_memory.clear();
  snprintf(log_name, sizeof(log_name), "log.%d", id);
  snprintf(game_name, sizeof(game_name), "game.%d", id);
  game_label = std::string("game file ") + game_name;
  int log_error = 0, game_error = 0;
  if (continuing) {
    log_file = open_log(log_name, "r+");
    history_file = fopen(game_name, "r+");
    if (log_file && history_file) {
      // The new output follows the old on a line of its own.
      char last = '\n';
      off_t size = lseek(log_state.fd, 0, SEEK_END);
      if (size > 0 && pread(log_state.fd, &last, 1, size - 1) == 1 && last != '\n') fputc('\n', log_file);
      load_game_memory();
    }
  } else {
    log_file = open_log(log_name, "w");
    if (!log_file) log_error = errno;
    history_file = fopen(game_name, "w+");
    if (!history_file) game_error = errno;
    tell_unwritable(log_name, log_error, game_name, game_error);
  }
  log_id = id;
  game_files_new = !continuing;
  return log_file && history_file;
}

// Tells whether name is the game file or the log being written, by whatever name.
int game_file_named(const char *name) {
  return same_file(history_file, name) || same_file(log_file, name);
}

long game_bytes_size() {
  if (!game_file_usable()) return static_cast<long>(game_memory.size());
  if (fseek(history_file, 0, SEEK_END) != 0) return 0;
  return ftell(history_file);
}

size_t read_game_bytes(long offset, char *bytes, size_t size) {
  if (offset < 0) return 0;
  if (!game_file_usable()) {
    if (static_cast<size_t>(offset) >= game_memory.size()) return 0;
    size_t got = std::min(size, game_memory.size() - static_cast<size_t>(offset));
    memcpy(bytes, game_memory.data() + offset, got);
    return got;
  }
  if (fseek(history_file, offset, SEEK_SET) != 0) return 0;
  return fread(bytes, 1, size, history_file);
}

// Writes size bytes at offset of the game file and of its copy in memory. A write the file does
// not take is told of once: the file is cut back to at most keep bytes (whole records), and
// from then on the game is recorded in memory alone.
void write_game_bytes(long offset, const char *bytes, size_t size, long keep) {
  if (offset < 0) return;
  size_t at = static_cast<size_t>(offset);
  if (game_memory.size() < at + size) game_memory.resize(at + size, ' ');
  memcpy(game_memory.data() + at, bytes, size);
  if (!game_file_usable()) return;
  errno = 0;
  long before = file_size(history_file);
  bool written = before >= 0 && fseek(history_file, std::min(before, offset), SEEK_SET) == 0;
  // A record never lands past the end: the gap would read as NUL bytes.
  for (long i = before; written && i < offset; i++) written = fputc(' ', history_file) != EOF;
  written = written && fwrite(bytes, 1, size, history_file) == size && fflush(history_file) == 0;
  if (written) return;
  int error = errno ? errno : EIO;
  clearerr(history_file);
  long cut = before >= 0 ? std::min(before, keep) : keep;
  if (cut >= 0 && ftruncate(fileno(history_file), cut) != 0) {
    // Nothing more can be done for the file; what it holds stays as it is.
  }
  failed_game_file = history_file;
  struct stat file;
  if (fstat(fileno(history_file), &file) == 0) {
    failed_device = file.st_dev;
    failed_inode = file.st_ino;
  }
  print(0, "%s: %s; moves are no longer recorded.\n", game_label.c_str(), error_text(error).c_str());
}

// Writes a move text into its ten-character record of the game file, with the blank after it.
void write_game_record(int half_move, const char *text) {
  long offset = game_record_offset(half_move);
  if (offset < 0) return;
  char record[64];
  int length = snprintf(record, sizeof(record), "%*s ", record_size, text);
  if (length < 0) return;
  length = std::min(length, static_cast<int>(sizeof(record)) - 1);
  // Should the write fail, the file keeps the records before this one, with the blank after.
  long keep = game_record_offset(half_move - 1) >= 0 ? offset + 1 : offset;
  write_game_bytes(offset, record, static_cast<size_t>(length), keep);
}

// Cuts the game file after its first half_moves records (and the blank after the last), where
// the game now ends. A file that ends before that is not lengthened.
void end_game_records(int half_moves) {
  long end = game_record_offset(half_moves);
  if (end < 0) return;
  // The blank after the last record stays; a game without moves is its set-up position alone.
  if (game_record_offset(half_moves - 1) >= 0) end++;
  if (game_memory.size() > static_cast<size_t>(end)) game_memory.resize(static_cast<size_t>(end));
  if (!game_file_usable()) return;
  long size = file_size(history_file);
  if (size >= 0 && size <= end) return;
  if (ftruncate(fileno(history_file), end) != 0)
    print(0, "the game file could not be cut after move %d.\n", (half_moves + 1) / 2);
}
