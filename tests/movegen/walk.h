// walk.h: positions for the move-generation oracles: shallow legal-move trees and random games.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Called for each position reached, held in position[ply] with side wtm to move; it may use
// the records above ply but must leave position[ply] and below alone.
using position_visitor = std::function<void(int ply, int wtm)>;

// Writes every pseudo-legal move of side wtm in position[ply]; returns how many.
int pseudo_legal_moves(int ply, int wtm, int *list);

// Writes the legal moves of side wtm in position[ply], each made into position[ply+1] and kept
// when the mover's king is safe; returns how many.
int legal_moves(int ply, int wtm, int *list);

// Visits every node of the legal-move tree of position[ply] down to depth plies, the root
// included; counts[d-1] gets the number of nodes d plies below the root.
void walk_tree(int ply, int wtm, int depth, std::vector<uint64_t> &counts,
               const position_visitor &visit);

// Visits each position of random legal games from the start position and from the reference
// positions (a fixed seed, so every run sees the same games).
void play_random_games(const position_visitor &visit);

// Visits every node of the trees of the reference positions (tests/data/tactics), to the depths
// whose perft counts the file gives, then the random games; checks the tree sizes and the number
// of positions read, and returns the number of positions visited.
uint64_t visit_reference_positions(const position_visitor &visit);
