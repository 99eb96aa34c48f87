// book.cpp: book file state and book move selection.
#include "book/book.h"

FILE *book_file = nullptr;
int book_file_size = 0;
int book_accept_mask = -4;
int book_reject_mask = 3;
int book_random = 3;
