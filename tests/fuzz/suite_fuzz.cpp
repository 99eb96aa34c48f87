// suite_fuzz.cpp: any bytes as a test suite run by "test" at depth 1, and as an EPD file
// converted by epd2test. What epd2test writes must be a suite the program reads whole: every
// "setboard" line sets its position and every solution move reads as a legal move there.
//
// Input: the bytes are both the suite and the EPD file.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>

#include "harness.h"

#include "board/board.h"
#include "ui/ui.h"

int epd2test_main(int argc, char **argv);

namespace {

// Runs epd2test on in.epd and returns what it wrote on its standard output.
std::string convert_epd() {
  std::ostringstream out;
  std::streambuf *saved = std::cout.rdbuf(out.rdbuf());
  FILE *saved_error = stderr;
  static FILE *quiet = fopen("/dev/null", "w");
  if (quiet && !getenv("QUOREL_FUZZ_SHOW")) stderr = quiet;
  char name[] = "epd2test", file[] = "in.epd";
  char *argv[] = {name, file, nullptr};
  epd2test_main(2, argv);
  stderr = saved_error;
  std::cout.rdbuf(saved);
  return out.str();
}

// Checks that the program reads every problem of a converted suite.
void check_converted(const std::string &suite) {
  std::istringstream lines(suite);
  std::string line;
  bool ended = false;
  while (std::getline(lines, line)) {
    if (ended) fuzz::fail("epd2test wrote lines after \"end\"");
    if (line == "end") {
      ended = true;
    } else if (line.rfind("title ", 0) == 0) {
      continue;
    } else if (line.rfind("setboard ", 0) == 0) {
      std::string board = line.substr(9);
      if (board.size() > 79) fuzz::fail("epd2test wrote a board text longer than setboard reads");
      fuzz::captured_output quiet;
      if (!set_board_text(board.c_str()))
        fuzz::fail("epd2test wrote a position the program refuses: %s", board.c_str());
    } else if (line.rfind("solution ", 0) == 0) {
      std::istringstream words(line.substr(9));
      std::string word;
      while (words >> word) {
        if (word.back() == '?') word.pop_back();
        if (!input_move(word.c_str(), 0, wtm, 1))
          fuzz::fail("epd2test wrote a solution move \"%s\" that does not read", word.c_str());
      }
    } else {
      fuzz::fail("epd2test wrote a line test does not read: %s", line.c_str());
    }
  }
  if (!ended) fuzz::fail("epd2test did not end its suite with \"end\"");
}

void run_suite(const char *name) {
  std::string word = std::string("test=") + name;
  option(word.c_str());
  if (const char *problem = position_problem(position[0], wtm))
    fuzz::fail("after the suite the game position cannot be played from (%s)", problem);
  validate_position(0, 0);
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  fuzz::clean_scratch();
  fuzz::reset_state();
  fuzz::write_file("suite.txt", data, size);
  run_suite("suite.txt");

  fuzz::reset_state();
  fuzz::write_file("in.epd", data, size);
  std::string converted = convert_epd();
  fuzz::reset_state();
  check_converted(converted);
  fuzz::reset_state();
  fuzz::write_file("converted.txt", converted);
  run_suite("converted.txt");
  return 0;
}
