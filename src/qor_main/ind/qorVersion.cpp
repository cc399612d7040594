// Library version text, shown in the report banner.
#include "qorVersion.h"

const char* qorVersionText()
{
    return "0.1.0";
}
