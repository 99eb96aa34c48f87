// setup_fuzz.cpp: any bytes as a position set-up: "setboard" text (as a command word, or as the
// line after the command), a FEN text, or the words of the board editor. Each is either refused
// with a message, the game position and the side to move kept as they were, or it gives a
// position that passes the consistency check and whose moves and perft 2 agree with the
// second generator.
//
// Input: the first byte picks the way in (bits 0-1) and the position set up before (the rest),
// the remaining bytes are the text.
#include <cstring>
#include <string>

#include "harness.h"

#include "board/board.h"
#include "ui/ui.h"

namespace {

struct game_state {
  position_entry record;
  int side, number, last;
  uint64_t keys[repetition_list_size];

  static game_state now() {
    game_state s;
    s.record = position[0];
    s.side = wtm;
    s.number = move_number;
    s.last = last_irreversible_move;
    memcpy(s.keys, repetition_list, sizeof(s.keys));
    return s;
  }
  bool same_as_now() const {
    return memcmp(&record, &position[0], sizeof(record)) == 0 && side == wtm &&
           number == move_number && last == last_irreversible_move &&
           (last < 0 || memcmp(keys, repetition_list, (last + 1) * sizeof(uint64_t)) == 0);
  }
};

// After a refusal: a message was given and nothing changed.
void check_refused(const game_state &before, const std::string &shown, const char *way,
                   const std::string &text) {
  if (shown.empty()) fuzz::fail("%s refused \"%s\" without a message", way, text.c_str());
  if (!before.same_as_now()) fuzz::fail("%s refused \"%s\" but changed the game", way, text.c_str());
}

} // namespace

int fuzz::one_input(const uint8_t *data, size_t size) {
  if (size < 1) return 0;
  fuzz::reset_state();
  fuzz::set_start_position(data[0] >> 2);
  std::string text(reinterpret_cast<const char *>(data + 1), size - 1);
  game_state before = game_state::now();
  int way = data[0] & 3;
  if (way == 0 || way == 1) {
    // "setboard": a command word with the text after "=", or the rest of the input line.
    std::string shown;
    {
      fuzz::captured_output out;
      if (way == 0) {
        std::string word = "setboard=" + std::string(text.c_str());
        option(word.c_str());
      } else {
        fuzz::input_text in(text);
        set_board();
      }
      shown = out.text();
    }
    // From a command file the line is shown first; the messages follow it.
    if (way == 1) shown.erase(0, shown.find('\n') + 1);
    // Only a refusal leaves the game as it was; a text the program reads sets a position.
    bool refused = shown.find("), not set.\n") != std::string::npos ||
                   shown.find("more than 8 squares on one rank\n") != std::string::npos;
    if (refused)
      check_refused(before, shown, "setboard", text);
    else if (position_problem(position[0], wtm))
      fuzz::fail("setboard set a position that cannot be played from: \"%s\"", text.c_str());
    else
      fuzz::check_position(wtm, "setboard");
  } else if (way == 2) {
    const char *error = nullptr;
    int side = read_fen(0, text.c_str(), &error);
    if (side < 0) {
      if (!error || !*error) fuzz::fail("a FEN text was refused without a message");
      check_refused(before, error, "read_fen", text);
    } else {
      fuzz::check_position(side, "read_fen");
    }
  } else {
    std::string shown;
    {
      fuzz::captured_output out;
      fuzz::input_text in(text);
      edit();
      shown = out.text();
    }
    if (shown.find("illegal position") != std::string::npos)
      check_refused(before, shown, "edit", text);
    else if (wtm != 1 || move_number != 1)
      fuzz::fail("edit set a position without White to move at move 1");
    else
      fuzz::check_position(wtm, "edit");
  }
  return 0;
}
