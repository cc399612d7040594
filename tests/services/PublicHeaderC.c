/* The public header must compile as C: a C host includes it too. */
#include "qor/qor.h"

int qorTestPublicHeaderCompilesAsC(void)
{
    QOR_TzFaceDependency* record = 0;
    return record == 0;
}
