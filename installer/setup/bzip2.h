#pragma once
// Reading bzip2 data (one stream or several in a row) for the file layer.
#include <cstddef>
#include <cstdio>

struct bzip2_reader;

// Whether the first bytes of a file begin bzip2 data.
bool bzip2_magic(const unsigned char* head, size_t len);
// Takes over fp (read from its current position); null when no memory.
bzip2_reader* bzip2_open(FILE* fp);
// Bytes unpacked into buf: 0 at the end of the data or on damaged data.
int bzip2_read(bzip2_reader* r, void* buf, int len);
// Puts back the last byte read, so that it is read again next.
void bzip2_unread(bzip2_reader* r, unsigned char byte);
bool bzip2_eof(const bzip2_reader* r);
// Whether reading stopped on damaged or cut-off data.
bool bzip2_failed(const bzip2_reader* r);
// Closes the file too; false when closing it failed.
bool bzip2_close(bzip2_reader* r);
