/* The C side of the test programs' precompiled header.  The C hosts' sources
   compile without it (they check that the public header stands on its own);
   it exists because a program with C sources reuses the header for both
   languages. */
#include <stddef.h>
