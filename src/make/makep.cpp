// makep.cpp: pawn moves, with en passant, promotion and the en-passant target.
#include "make/make.h"

// Moves a pawn in position[ply+1]; an en-passant capture comes back with its captured field
// cleared, since the pawn it takes stands beside the to-square and is removed here.
void make_move_pawn(int ply, int *move, int wtm) {
  position_entry &p = position[ply + 1];
  int from = from_square(*move), to = to_square(*move), promote = promote_piece(*move);
  if (wtm) {
    // Step 1: the pawn itself.
    p.w_pawn = (p.w_pawn & clear_mask[from]) | set_mask[to];
    p.w_occupied = (p.w_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= w_pawn_random[from] ^ w_pawn_random[to];
    p.pawn_hash_key ^= w_pawn_random[from] ^ w_pawn_random[to];
    p.board[from] = 0;
    p.board[to] = pawn;
    // Step 2: en passant takes the pawn behind the to-square.
    if (captured_piece(*move) == pawn && !(p.b_pawn & set_mask[to])) {
      int c = to - 8;
      p.b_pawn &= clear_mask[c];
      p.b_occupied &= clear_mask[c];
      p.hash_key ^= b_pawn_random[c];
      p.pawn_hash_key ^= b_pawn_random[c];
      p.board[c] = 0;
      p.material_evaluation += pawn_value;
      remove_attacks(p, c);
      *move &= ~(7 << 15);
      extend_sliders(p, c, 64);
    }
    if (!promote) {
      // Step 3: a double push next to an enemy pawn can be taken en passant.
      if (to - from == 16 && (mask_enpassant_test[to] & p.b_pawn))
        p.enpassant_target = set_mask[to - 8];
    } else {
      // Step 4: the pawn becomes the promotion piece; the square stays occupied.
      p.w_pawn &= clear_mask[to];
      p.hash_key ^= w_pawn_random[to];
      p.pawn_hash_key ^= w_pawn_random[to];
      p.material_evaluation -= pawn_value;
      switch (promote) {
      case knight:
        p.w_knight |= set_mask[to];
        p.hash_key ^= w_knight_random[to];
        p.white_pieces += 3;
        p.material_evaluation += knight_value;
        break;
      case bishop:
        p.w_bishop |= set_mask[to];
        p.bishops_queens |= set_mask[to];
        p.hash_key ^= w_bishop_random[to];
        p.white_pieces += 3;
        p.material_evaluation += bishop_value;
        break;
      case rook:
        p.w_rook |= set_mask[to];
        p.rooks_queens |= set_mask[to];
        p.hash_key ^= w_rook_random[to];
        p.white_pieces += 5;
        p.material_evaluation += rook_value;
        break;
      default:
        p.w_queen |= set_mask[to];
        p.bishops_queens |= set_mask[to];
        p.rooks_queens |= set_mask[to];
        p.hash_key ^= w_queen_random[to];
        p.white_pieces += 9;
        p.material_evaluation += queen_value;
        break;
      }
      p.board[to] = promote;
    }
  } else {
    // Step 1: the pawn itself.
    p.b_pawn = (p.b_pawn & clear_mask[from]) | set_mask[to];
    p.b_occupied = (p.b_occupied & clear_mask[from]) | set_mask[to];
    p.hash_key ^= b_pawn_random[from] ^ b_pawn_random[to];
    p.pawn_hash_key ^= b_pawn_random[from] ^ b_pawn_random[to];
    p.board[from] = 0;
    p.board[to] = -pawn;
    // Step 2: en passant takes the pawn behind the to-square.
    if (captured_piece(*move) == pawn && !(p.w_pawn & set_mask[to])) {
      int c = to + 8;
      p.w_pawn &= clear_mask[c];
      p.w_occupied &= clear_mask[c];
      p.hash_key ^= w_pawn_random[c];
      p.pawn_hash_key ^= w_pawn_random[c];
      p.board[c] = 0;
      p.material_evaluation -= pawn_value;
      remove_attacks(p, c);
      *move &= ~(7 << 15);
      extend_sliders(p, c, 64);
    }
    if (!promote) {
      // Step 3: a double push next to an enemy pawn can be taken en passant.
      if (from - to == 16 && (mask_enpassant_test[to] & p.w_pawn))
        p.enpassant_target = set_mask[to + 8];
    } else {
      // Step 4: the pawn becomes the promotion piece; the square stays occupied.
      p.b_pawn &= clear_mask[to];
      p.hash_key ^= b_pawn_random[to];
      p.pawn_hash_key ^= b_pawn_random[to];
      p.material_evaluation += pawn_value;
      switch (promote) {
      case knight:
        p.b_knight |= set_mask[to];
        p.hash_key ^= b_knight_random[to];
        p.black_pieces += 3;
        p.material_evaluation -= knight_value;
        break;
      case bishop:
        p.b_bishop |= set_mask[to];
        p.bishops_queens |= set_mask[to];
        p.hash_key ^= b_bishop_random[to];
        p.black_pieces += 3;
        p.material_evaluation -= bishop_value;
        break;
      case rook:
        p.b_rook |= set_mask[to];
        p.rooks_queens |= set_mask[to];
        p.hash_key ^= b_rook_random[to];
        p.black_pieces += 5;
        p.material_evaluation -= rook_value;
        break;
      default:
        p.b_queen |= set_mask[to];
        p.bishops_queens |= set_mask[to];
        p.rooks_queens |= set_mask[to];
        p.hash_key ^= b_queen_random[to];
        p.black_pieces += 9;
        p.material_evaluation -= queen_value;
        break;
      }
      p.board[to] = -promote;
    }
  }

  // Step 5: replace the pawn's attacks by those of whatever now stands on the to-square.
  BITBOARD occupied = p.w_occupied | p.b_occupied;
  BITBOARD now;
  switch (promote) {
  case 0:
    now = wtm ? w_pawn_attacks[to] : b_pawn_attacks[to];
    break;
  case knight:
    now = knight_attacks[to];
    break;
  case bishop:
    now = bishop_attack_set(to, occupied);
    break;
  case rook:
    now = rook_attack_set(to, occupied);
    break;
  default:
    now = queen_attack_set(to, occupied);
    break;
  }
  move_attacks(p, from, to, now);
}
