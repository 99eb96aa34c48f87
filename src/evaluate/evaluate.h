// evaluate.h: the static score of a position.
#pragma once

#include "board/board.h"

extern int largest_positional_score; // margin for lazy cut-offs; default 200
