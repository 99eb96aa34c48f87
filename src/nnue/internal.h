// internal.h: what the files of the network share.
#pragma once

#include <cstdint>

#include "nnue/nnue.h"

namespace nnue {

// The network in use and its number: each network loaded gets a new one, so that an
// accumulator computed with another network is never taken for up to date; 0 while none is.
const network &current();
uint32_t current_id();

} // namespace nnue
