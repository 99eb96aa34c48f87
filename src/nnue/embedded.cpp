// embedded.cpp: the network built into the program: the bytes of nets/quorel.nnue (or of the
// file the QUOREL_NNUE_FILE setting names), included by the assembler when this file is
// compiled, so that nothing is read at run time. CMake rebuilds this file when the network
// file changes.
#include "nnue/nnue.h"

#ifndef QUOREL_NNUE_FILE
#error "QUOREL_NNUE_FILE names the network file to embed"
#endif

__asm__(".pushsection .rodata\n"
        ".balign 64\n"
        ".globl quorel_embedded_network\n"
        ".hidden quorel_embedded_network\n"
        "quorel_embedded_network:\n"
        ".incbin \"" QUOREL_NNUE_FILE "\"\n"
        ".globl quorel_embedded_network_end\n"
        ".hidden quorel_embedded_network_end\n"
        "quorel_embedded_network_end:\n"
        ".byte 0\n"
        ".popsection\n");

extern "C" const unsigned char quorel_embedded_network[];
extern "C" const unsigned char quorel_embedded_network_end[];

namespace nnue {

const unsigned char *embedded_data() {
  return quorel_embedded_network;
}

size_t embedded_size() {
  return static_cast<size_t>(quorel_embedded_network_end - quorel_embedded_network);
}

} // namespace nnue
