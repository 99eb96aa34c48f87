// extendd.cpp: the selective band's search of every check evasion.
#include "search/search.h"

// Searches every evasion of a side in check inside the selective band; finds mates there.
int extend_full(int alpha, int beta, int wtm, int depth, int ply) {
  return evasion_search(alpha, beta, wtm, depth, ply, 1);
}
