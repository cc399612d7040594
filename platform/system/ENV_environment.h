// Environment access of the system-services layer.
#ifndef QOR_ENV_ENVIRONMENT_H
#define QOR_ENV_ENVIRONMENT_H

#include <string>

// The value of an environment variable; empty when it is unset (or null).
std::string ENV_translate_variable(const char* name);

// Sets (overwrites) an environment variable for this process; a null value
// removes it.  Returns 0 on success, non-zero for a null or invalid name
// (empty or containing '=') or when the environment cannot be changed.
int ENV_set_variable(const char* name, const char* value);

#endif
