/* The host's coordinate-system block (144 bytes): origin, the three unit
 * axes row by row, and words the library does not read.  Compiles as C and
 * as C++. */
#ifndef QOR_CSYS_H
#define QOR_CSYS_H

typedef struct CSYS_s {
    double adOrigin[3];
    double adAxes[9];
    double adReserved[6];
} CSYS_s;

#endif
