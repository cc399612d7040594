// Headers every test program's sources share, precompiled once per build and
// reused by all test programs (see QOR_PCH in tests/CMakeLists.txt): the
// standard headers of the library's set and GoogleTest.
#pragma once
#include "qorLibraryPch.h"
#include <sstream>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <gtest/gtest.h>
