// test.cpp: the test-suite runner: each problem is searched and the move played is judged
// against the solution moves, then the suite is summed up.
#include "ui/ui.h"

#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "book/book.h"
#include "search/search.h"

namespace {

// Room for every distinct solution move: no position has this many legal moves, so a list of
// distinct moves cannot overflow however long the solution line is.
constexpr int max_solutions = 256;

// Longest solution line read; the rest of a longer line is dropped.
constexpr int solution_line_size = 2048;

// The solution moves of one problem and whether they are moves to avoid.
struct solution_list {
  int moves[max_solutions];
  int count;
  int avoid;
};

// Tells whether c separates the moves of a solution line.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// Reads the solution moves from the rest of the line: each may end in "!" (a move to find)
// or "?" (a move to avoid); the last mark of the line decides for all of its moves. Moves
// that do not parse are reported by the parser and left out.
void read_solutions(solution_list &list) {
  list.count = 0;
  list.avoid = 0;
  print(0, "solution ");
  static char line[solution_line_size];
  read_line(input_stream, line, sizeof(line), 0);
  int number = 0;
  char *p = line;
  while (true) {
    while (is_blank(*p)) p++;
    if (!*p) break;
    char *word = p;
    while (*p && !is_blank(*p)) p++;
    if (*p) *p++ = 0;
    print(0, "%d. %s ", number + 1, word);
    size_t length = strlen(word);
    if (word[length - 1] == '?') {
      list.avoid = 1;
      word[length - 1] = 0;
    } else if (word[length - 1] == '!') {
      list.avoid = 0;
      word[length - 1] = 0;
    }
    int move = word[0] ? input_move(word, 0, wtm, 0) : 0;
    if (!move) continue;
    number++;
    bool known = false;
    for (int i = 0; i < list.count; i++) known = known || same_move(list.moves[i], move);
    if (!known && list.count < max_solutions) list.moves[list.count++] = move;
  }
  print(0, "\n");
}

// Searches the game position for the side to move and tells whether the move it would play
// answers the problem: one of the solutions, or with avoid none of them.
bool solved(const solution_list &list) {
  thinking = 1;
  position[1] = position[0];
  int value = iterate(wtm);
  thinking = 0;
  // Without a legal move there is no move played; the line left from before means nothing.
  int played = value == mated_at_root ? 0 : principal_variation[1].path[1];
  bool found = false;
  for (int i = 0; i < list.count; i++)
    found = found || (played && same_move(played, list.moves[i]));
  return list.avoid ? !found : found;
}

} // namespace

// Runs the test suite read from input_stream: "title" lines, "setboard" positions and
// "solution" lines, until "end" or the end of the file; other words are skipped. The opening
// book is closed and stays off ("book on" opens it again), so that every position is
// searched. Prints the summary.
void test() {
  int right = 0, wrong = 0;
  if (book_file) fclose(book_file);
  book_file = nullptr;
  static solution_list list;
  char word[200];
  int got;
  while ((got = read_word(input_stream, word, sizeof(word))) != 0) {
    if (got < 0) continue;
    if (!strcmp(word, "end")) break;
    if (!strcmp(word, "title")) {
      char title[80];
      read_line(input_stream, title, sizeof(title), 0);
      print(0, "=======================================================\n");
      print(0, "!  %-50s !\n", title);
      print(0, "=======================================================\n");
    } else if (!strcmp(word, "setboard")) {
      set_board();
    } else if (!strcmp(word, "solution")) {
      read_solutions(list);
      if (solved(list)) {
        right++;
        print(0, "----------------------> solution correct.\n");
      } else {
        wrong++;
        print(0, "----------------------> solution incorrect.\n");
      }
    }
  }
  int total = right + wrong;
  print(0, "\n\n\n");
  print(0, "test results summary:\n\n");
  print(0, "total positions searched..........%4d\n", total);
  print(0, "number right......................%4d\n", right);
  print(0, "number wrong......................%4d\n", wrong);
  print(0, "percentage right..................%4d\n", total ? 100 * right / total : 0);
  print(0, "percentage wrong..................%4d\n", total ? 100 * wrong / total : 0);
}
