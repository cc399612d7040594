/* A C host includes the public header too. */
#include <qor/qor.h>

int qor_consumer_c_placeholder(void)
{
    return 0;
}
