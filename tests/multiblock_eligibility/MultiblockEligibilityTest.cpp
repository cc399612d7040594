#include <gtest/gtest.h>

#include "qorMultiblockFace.h"
