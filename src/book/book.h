// book.h: the opening book file, book moves and book building.
#pragma once

#include <cstdio>

extern FILE *book_file;       // book.bin opened for update, or null
extern int book_file_size;    // the file's first word: its number of buckets
extern int book_accept_mask;  // flags a book move must carry to be played; default -4
extern int book_reject_mask;  // flags that exclude a book move; default 3
extern int book_random;       // how many of the best book moves to choose among; default 3

// book.cpp
int book(int wtm);
