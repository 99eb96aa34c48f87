// harness.h: what the fuzz drivers share: start-up once per process, a scratch folder emptied
// before every input, the program's settings put back to their start values, the program's
// loop run on a text as its standard input, captured console output, and a second move
// generator, written from the rules alone, that the program's moves are checked against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/board.h"

namespace fuzz {

// What each driver defines: runs one input (in the scratch folder) and returns 0. The harness
// is the libFuzzer entry around it.
int one_input(const uint8_t *data, size_t size);

// Builds the tables, makes the scratch folder (every input runs in it), gives the standard
// input a regular (empty) file, so that the program takes it for a script, never ponders and
// ends once the text of an input has been read, and sends the console to /dev/null. Safe to
// call more than once.
void start();

// Deletes every file of the scratch folder.
void clean_scratch();

// Puts back the program's settings and game state as they are when it starts: the start
// position, White to move, no files open, the default options, and searches limited to
// depth 1.
void reset_state();

// Writes bytes to a file of the scratch folder; reads a whole file back ("exists" tells
// whether it was there).
void write_file(const char *name, const uint8_t *data, size_t size);
void write_file(const char *name, const std::string &text);
std::string read_file(const char *name, bool *exists = nullptr);

// Runs the program as from its command line (args after the program name), with text as a
// command file read before the (empty) standard input, until it ends ("end", "quit" or the end
// of the input). Aborts when the
// program stops with any status but 0, when it writes a file whose name holds a "/" (one
// outside the scratch folder) or leaves the folder.
void run_program(const std::vector<std::string> &args, const std::string &text);

// Makes text the program's input_stream, a command file on the input stack, while the object
// lives.
class input_text {
public:
  explicit input_text(const std::string &text);
  ~input_text();
  input_text(const input_text &) = delete;
  input_text &operator=(const input_text &) = delete;

private:
  std::string text_;
  void *stream_;
};

// Collects what the program writes to the console while the object lives.
class captured_output {
public:
  captured_output();
  ~captured_output();
  captured_output(const captured_output &) = delete;
  captured_output &operator=(const captured_output &) = delete;
  // Ends the capture and returns the text.
  std::string text();

private:
  char *buffer_ = nullptr;
  size_t size_ = 0;
  void *stream_ = nullptr;
  void *saved_ = nullptr;
};

// Prints the finding (with the input in view when the caller gives it) and aborts.
[[noreturn]] void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));

// A move as the rules see it: from, to and the promotion piece (0 none).
struct plain_move {
  int from, to, promote;
  bool operator==(const plain_move &) const = default;
  auto operator<=>(const plain_move &) const = default;
};

// The legal moves of side wtm in a position record, from the board array, the castling rights
// and the en-passant square alone (a second generator, sharing no code with the program's).
std::vector<plain_move> reference_moves(const position_entry &record, int wtm);

// The number of legal move sequences of length depth, by the second generator.
uint64_t reference_perft(const position_entry &record, int wtm, int depth);

// The legal moves of side wtm in position[ply] by the program's own generator, sorted.
std::vector<plain_move> program_moves(int ply, int wtm);

// The plain form of a program move word.
plain_move plain(int move);

// Checks a position the program accepted: the record agrees with itself (validate_position),
// and the program's perft to depth 2 and its move list agree with the second generator.
void check_position(int wtm, const char *what);

// FEN texts of positions the drivers start from: the start position, middle games with
// castling and en passant, promotions, checks, Black to move.
extern const std::vector<std::string> start_positions;

// Sets position[0] and wtm from one of start_positions (index taken modulo their number).
void set_start_position(unsigned index);

} // namespace fuzz
