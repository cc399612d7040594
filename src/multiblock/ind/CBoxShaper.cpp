#include "CBoxShaper.h"
