// tables.cpp: shared test set-up.
#include "support/tables.h"

#include <sstream>
#include <unistd.h>

#include <gtest/gtest.h>

#include "ui/ui.h"

void build_tables() {
  static bool built = false;
  if (built) return;
  built = true;
  initialize_tables();
  install_console_reports();
}

int set_position_from_fen(int ply, const std::string &fen) {
  std::istringstream in(fen);
  std::string placement, side, castling, enpassant;
  if (!(in >> placement >> side)) return -1;
  if (!(in >> castling)) castling.clear();
  if (!(in >> enpassant)) enpassant.clear();
  int clock = 0;
  if (!(in >> clock)) clock = 0;
  position_entry &p = position[ply];
  p = position_entry{};
  p.fifty_moves = clock;
  int rank = 7, file = 0;
  for (char c : placement) {
    if (c == '/') {
      rank--;
      file = 0;
      continue;
    }
    if (c >= '1' && c <= '8') {
      file += c - '0';
      continue;
    }
    static const std::string pieces = "pnbrqk";
    size_t code = pieces.find(static_cast<char>(c | 0x20));
    if (code == std::string::npos || rank < 0 || file > 7) return -1;
    p.board[rank * 8 + file] = (c >= 'a' ? -1 : 1) * static_cast<int>(code + 1);
    file++;
  }
  p.w_castle = (castling.find('K') != std::string::npos ? 1 : 0) +
               (castling.find('Q') != std::string::npos ? 2 : 0);
  p.b_castle = (castling.find('k') != std::string::npos ? 1 : 0) +
               (castling.find('q') != std::string::npos ? 2 : 0);
  p.enpassant_target = 0;
  if (enpassant.size() == 2 && enpassant[0] >= 'a' && enpassant[0] <= 'h')
    p.enpassant_target = set_mask[(enpassant[1] - '1') * 8 + (enpassant[0] - 'a')];
  set_chess_bit_boards(&p);
  return side == "w" ? 1 : 0;
}

std::filesystem::path fresh_test_dir(const std::string &prefix) {
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() /
      (prefix + std::to_string(getpid()) + "_" +
       ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string coordinate_text_of(int move) {
  static const char letters[] = " pnbrqk";
  std::string t;
  t += static_cast<char>('a' + (from_square(move) & 7));
  t += static_cast<char>('1' + (from_square(move) >> 3));
  t += static_cast<char>('a' + (to_square(move) & 7));
  t += static_cast<char>('1' + (to_square(move) >> 3));
  if (promote_piece(move)) t += letters[promote_piece(move)];
  return t;
}
