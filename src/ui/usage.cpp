// usage.cpp: the command-line requests answered before the program starts a game.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

namespace {

const char usage_text[] =
    "usage: quorel [c] [uci | xboard | ics] [command ...]\n"
    "       quorel bench [depth]\n"
    "       quorel -h | --help | -v | --version\n"
    "\n"
    "Quorel is a chess program for the console. Moves are typed in algebraic notation (e4, Nf3,\n"
    "O-O, exd5, e8=Q) or as coordinates (e2e4); \"help\" at the prompt lists the commands.\n"
    "\n"
    "  c          continue the last game (the newest game.N in this folder)\n"
    "  uci        speak the UCI protocol (for chess GUIs and match tools)\n"
    "  xboard     speak the xboard/WinBoard protocol, version 2\n"
    "  ics        the server mode: coordinate moves and \"N. move\" lines\n"
    "  command    any command of the program, run before the game starts;\n"
    "             one with an argument is written name=value (sd=8, \"st=2\", hash=18)\n"
    "  bench      the strong search over the bench positions to depth (default 10),\n"
    "             ending with the line \"<nodes> nodes <speed> nps\"\n"
    "  -h, --help     print this text and exit\n"
    "  -v, --version  print the version and exit\n"
    "\n"
    "Files, in the current folder: log.N (the log of game N) and game.N (its moves) for\n"
    "console games; book.bin, the opening book (the program's own or a Polyglot book; when the\n"
    "current folder has none, the one beside the program, else the installed one; the\n"
    "environment's QUOREL_BOOK_DIR names another folder instead). Protocol runs write no log\n"
    "or game file unless \"log\" is given.\n";

} // namespace

// Answers --help and --version (-h and -v), and refuses any other word that starts with "-":
// no command does, and a game started on one would leave its files behind. Returns -1 when
// the program is to start, else the exit status; nothing is written but the answer.
int command_line_request(int argc, char **argv) {
  for (int i = 1; i < argc; i++) {
    if (argv[i][0] != '-') continue;
    if (!strcmp(argv[i], "--help") || !strcmp(argv[i], "-h")) {
      fputs(usage_text, stdout);
      return 0;
    }
    if (!strcmp(argv[i], "--version") || !strcmp(argv[i], "-v")) {
      printf("Quorel %s\n", version);
      return 0;
    }
    fprintf(stderr, "quorel: unknown option %s (try quorel --help)\n", argv[i]);
    return 2;
  }
  return -1;
}
