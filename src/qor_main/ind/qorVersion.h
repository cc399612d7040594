#ifndef QOR_VERSION_H
#define QOR_VERSION_H

// The library's version text ("major.minor.patch").
const char* qorVersionText();

#endif
