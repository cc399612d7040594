// Standard headers most of the library's sources include, precompiled once
// per build (see QOR_PCH in the top CMakeLists.txt).  Only standard headers:
// a change to one of the library's own headers must not rebuild everything
// through this file, and every source still includes what it uses (the clang
// check builds without precompiled headers).
#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <iterator>
#include <limits>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <numbers>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>
