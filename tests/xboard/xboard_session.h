// xboard_session.h: the program run in xboard mode through pipes, for tests that type protocol
// lines and read the answers line by line, and a referee that knows the game on its own board.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/board.h"
#include "make/make.h"
#include "movegen/movegen.h"
#include "support/tables.h"
#include "ui/pipe_session.h"

// The game as a test follows it: the legal moves of the side to move and their coordinate texts,
// from the engine's own move generator, independent of the xboard front end.
class CoordinateReferee {
public:
  CoordinateReferee() { reset(); }

  // Back to the initial position.
  void reset() {
    build_tables();
    initialize_chess_board(&position[0]);
    last_irreversible_move = -1;
    side_ = 1;
    keys_.clear();
    keys_.push_back(position[0].hash_key);
    quiet_plies_ = 0;
  }

  // Sets a FEN position; false when it is none.
  bool set(const std::string &fen) {
    build_tables();
    int side = set_position_from_fen(0, fen);
    if (side < 0) return false;
    side_ = side;
    keys_.assign(1, position[0].hash_key ^ (side_ ? 0 : 1));
    quiet_plies_ = 0;
    return true;
  }

  int side() const { return side_; }

  // The legal moves of the side to move.
  std::vector<int> legal_moves() const {
    int list[max_moves_per_position];
    BITBOARD own = side_ ? position[0].w_occupied : position[0].b_occupied;
    int *end = generate_moves_to(0, side_, ~own, 1, list);
    std::vector<int> legal;
    for (int *m = list; m < end; m++) {
      if (captured_piece(*m) == king) continue;
      make_move(0, *m, side_);
      if (!check(1, side_)) legal.push_back(*m);
    }
    return legal;
  }

  // The coordinate text of a move, promotion letter in lower case (e7e8q).
  static std::string text(int move) { return coordinate_text_of(move); }

  // The legal move a coordinate text names (either case of promotion letter), or 0.
  int find(std::string t) const {
    if (t.size() == 5) t[4] = static_cast<char>(tolower(static_cast<unsigned char>(t[4])));
    for (int m : legal_moves())
      if (text(m) == t) return m;
    return 0;
  }

  // Plays a legal move of the side to move.
  void play(int move) {
    bool quiet = moved_piece(move) != pawn && !captured_piece(move);
    make_move(0, move, side_);
    position[0] = position[1];
    side_ = !side_;
    quiet_plies_ = quiet ? quiet_plies_ + 1 : 0;
    if (!quiet) keys_.clear();
    keys_.push_back(position[0].hash_key ^ (side_ ? 0 : 1));
  }

  // The result by rule of the game as it stands: "1-0", "0-1", "1/2-1/2", or "" while it goes
  // on. Repetitions are counted on the position and the side to move.
  std::string result() const {
    if (legal_moves().empty()) {
      if (!check(0, side_)) return "1/2-1/2";
      return side_ ? "0-1" : "1-0";
    }
    int same = 0;
    for (uint64_t k : keys_) same += k == keys_.back();
    if (same >= 3 || quiet_plies_ >= 100) return "1/2-1/2";
    const position_entry &p = position[0];
    if (!(p.w_pawn | p.b_pawn | p.w_rook | p.b_rook | p.w_queen | p.b_queen) &&
        popcnt(p.w_knight | p.b_knight | p.w_bishop | p.b_bishop) <= 1)
      return "1/2-1/2";
    return "";
  }

private:
  int side_ = 1;
  std::vector<uint64_t> keys_; // keys since the last pawn move or capture, side folded in
  int quiet_plies_ = 0;
};

// One run of the program in xboard mode in a folder of its own.
class XboardTest : public ::testing::Test {
protected:
  void SetUp() override { dir = fresh_test_dir("quorel_xboard_"); }
  void TearDown() override {
    session.reset();
    std::filesystem::remove_all(dir);
  }

  // Starts the program with "xboard" on its command line (or the words given) and, unless
  // told not to, negotiates protocol version 2.
  PipeSession &start(const std::vector<std::string> &args = {"xboard"}, bool handshake = true) {
    session = std::make_unique<PipeSession>(dir, args, 300);
    EXPECT_TRUE(session->started());
    if (handshake) {
      send("protover 2");
      EXPECT_NE(session->wait_for("feature done=1\n"), std::string::npos) << session->tail();
    }
    return *session;
  }

  // Types one line.
  void send(const std::string &line) { EXPECT_TRUE(session->type(line + "\n")); }

  // Waits for a line that starts with prefix and returns the rest of it ("" with a failure
  // when none comes in time).
  std::string line_starting(const std::string &prefix, int seconds = 60) {
    while (true) {
      size_t at = session->wait_for(prefix, seconds);
      if (at == std::string::npos) {
        ADD_FAILURE() << "no line \"" << prefix << "...\" in:\n" << session->tail();
        return "";
      }
      if (at == 0 || session->output()[at - 1] == '\n') return session->rest_of_line(seconds);
      if (prefix.empty()) return session->rest_of_line(seconds);
    }
  }

  // Sends "ping n" and waits for "pong n": everything typed before has been handled. Returns
  // the output between the cursor and the pong.
  std::string sync(int n = 999) {
    size_t from = session->cursor();
    send("ping " + std::to_string(n));
    size_t at = session->wait_for("pong " + std::to_string(n) + "\n", 60);
    EXPECT_NE(at, std::string::npos) << session->tail();
    if (at == std::string::npos) return session->output().substr(from);
    return session->output().substr(from, at - from);
  }

  std::filesystem::path dir;
  std::unique_ptr<PipeSession> session;
};
