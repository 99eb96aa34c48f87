// evaluate.cpp: the evaluation driver.
#include "evaluate/evaluate.h"

int largest_positional_score = 200;
