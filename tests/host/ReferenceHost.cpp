// The reference host: drives the library through its public header only.
#include "qor/qor.h"
