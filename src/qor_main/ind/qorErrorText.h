// The message table of the library's error codes and its lookup.
#ifndef QOR_ERROR_TEXT_H
#define QOR_ERROR_TEXT_H

#include <cstddef>
#include <cstdint>

// One row of the message table: an error code and its text.
struct qorErrorTextRow {
    int32_t iCode;
    const char* psText;
};

// The message table as stored (not in code order) and its row count.
const qorErrorTextRow* qorErrorTextTable();
size_t qorErrorTextTableSize();

// Writes the text of iCode into psBuffer (at most uSize bytes, always
// terminated), or "Error Message <code> Not Implemented" when the code has
// no row.  The first call builds a copy of the table sorted by code.
void decodeErrorText(int32_t iCode, char* psBuffer, size_t uSize);

// Frees the sorted copy; the next lookup builds it again.
void releaseErrorTextTable();

#endif
