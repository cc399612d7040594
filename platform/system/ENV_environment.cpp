/*
 * Wraps the C environment calls, turning null results into empty strings and failures into 1.
 */
#include "ENV_environment.h"

#include <cstdlib>
#include <cstring>

std::string ENV_translate_variable(const char* name)
{
    if (!name || !*name)
        return std::string();
    // Copied because a later setenv may invalidate the pointer.
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

int ENV_set_variable(const char* name, const char* value)
{
    if (!name || !*name || std::strchr(name, '='))
        return 1;
    int rc = value ? setenv(name, value, 1) : unsetenv(name);
    return rc == 0 ? 0 : 1;
}
