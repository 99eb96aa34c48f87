// uci_fuzz.cpp: any bytes as UCI command lines, through the front end's own parsers: the
// words of a line, "position" (startpos or a FEN, then moves), "go" and "setoption". A position
// command either is refused with a reason and the game exactly as it was, or gives a position
// that passes the consistency check and agrees with the second generator; every "go" field
// read is inside its range; an option value taken is one the option offers.
//
// The session loop itself (uci_main) reads the standard input through a reader of its own
// that cannot be restarted within one process, so the lines are handed to its parsers here.
#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "harness.h"

#include "board/board.h"
#include "uci/uci.h"
#include "ui/ui.h"

namespace {

bool blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

void check_words(const std::string &line, const std::vector<uci_word> &words) {
  size_t after = 0;
  for (const uci_word &w : words) {
    if (w.text.empty() || w.at < after || line.compare(w.at, w.text.size(), w.text) != 0)
      fuzz::fail("split_words gave a word that is not where it says in the line");
    for (char c : w.text)
      if (blank(c)) fuzz::fail("split_words gave a word with a blank in it");
    after = w.at + w.text.size();
  }
}

void check_position_command(const std::vector<uci_word> &words, size_t from) {
  position_entry before = position[0];
  int side = wtm, number = move_number, last = last_irreversible_move;
  std::string reason;
  if (!set_game_position(words, from, &reason)) {
    if (reason.empty()) fuzz::fail("position was refused without a reason");
    if (memcmp(&before, &position[0], sizeof(before)) != 0 || side != wtm ||
        number != move_number || last != last_irreversible_move)
      fuzz::fail("a refused position command changed the game (%s)", reason.c_str());
    return;
  }
  if (const char *problem = position_problem(position[0], wtm))
    fuzz::fail("position set a game that cannot be played from (%s)", problem);
  fuzz::check_position(wtm, "position");
  // Every legal move reads from its coordinate text, and only from it.
  for (const fuzz::plain_move &m : fuzz::reference_moves(position[0], wtm)) {
    std::string text;
    text += static_cast<char>('a' + (m.from & 7));
    text += static_cast<char>('1' + (m.from >> 3));
    text += static_cast<char>('a' + (m.to & 7));
    text += static_cast<char>('1' + (m.to >> 3));
    if (m.promote) text += " nbrq"[m.promote - 1];
    int move = parse_coordinate_move(text, 0, wtm);
    if (!move || !(fuzz::plain(move) == m))
      fuzz::fail("the coordinate text %s of a legal move does not read as it", text.c_str());
    if (coordinate_text(move) != text)
      fuzz::fail("coordinate_text writes %s as %s", text.c_str(), coordinate_text(move).c_str());
  }
}

void check_go(const std::vector<uci_word> &words, size_t from) {
  std::vector<std::string> notes;
  go_request go = parse_go(words, from, &notes);
  if (go.wtime < -1 || go.btime < -1 || go.winc < 0 || go.binc < 0 || go.movestogo < 0 ||
      go.depth < 0 || go.depth > 1000 || go.nodes < 0 || go.mate < 0 || go.mate > 1000)
    fuzz::fail("go read a field outside its range");
}

void check_setoption(const std::string &line, const std::vector<uci_word> &words) {
  option_request request;
  if (!parse_setoption(line, words, &request)) return;
  if (request.name.empty()) fuzz::fail("setoption read an option without a name");
  uci_option *option = find_option(request.name);
  if (!option) return;
  std::string value, reason;
  if (!option_accepts(*option, request, &value, &reason)) {
    if (reason.empty()) fuzz::fail("setoption refused a value without a reason");
    return;
  }
  long long number = 0;
  bool offered = true;
  switch (option->kind) {
  case option_kind::check: offered = value == "true" || value == "false"; break;
  case option_kind::spin: offered = read_number(value, option->low, option->high, &number); break;
  case option_kind::combo: {
    offered = false;
    for (const std::string &v : option->vars) offered = offered || same_name(v, value);
    break;
  }
  default: break;
  }
  if (!offered)
    fuzz::fail("setoption took \"%s\" for %s, a value it does not offer", value.c_str(),
               option->name);
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  fuzz::reset_state();
  options_reset(false);
  std::istringstream lines(std::string(reinterpret_cast<const char *>(data), size));
  std::string line;
  while (std::getline(lines, line)) {
    std::vector<uci_word> words = split_words(line);
    check_words(line, words);
    if (words.empty()) continue;
    const std::string &command = words[0].text;
    if (command == "position")
      check_position_command(words, 1);
    else if (command == "go")
      check_go(words, 1);
    else if (command == "setoption")
      check_setoption(line, words);
  }
  return 0;
}
