/* A C host hands the library's own mesh-toolkit loader to qorInit: made from
 * the toolkit's file, given to qorInit, deleted after qorEnd.  Exits 0 when
 * every answer is the expected one. */
#include <stdio.h>

#include "qor/qor.h"

int main(void)
{
    int failures = 0;
    QOR_PxbLibraryLoader* loader;
    if (qorCreatePxbLibraryLoader(NULL) != NULL || qorCreatePxbLibraryLoader("") != NULL) {
        fprintf(stderr, "a loader without a file\n");
        ++failures;
    }
    qorDeletePxbLibraryLoader(NULL);
    loader = qorCreatePxbLibraryLoader(QOR_TEST_PXBTOOLKIT_FILE);
    if (loader == NULL) {
        fprintf(stderr, "no loader for %s\n", QOR_TEST_PXBTOOLKIT_FILE);
        return 1;
    }
    if (qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                NULL, NULL, loader) != 0) {
        fprintf(stderr, "qorInit\n");
        ++failures;
    }
    if (qorEnd() != 0) {
        fprintf(stderr, "qorEnd\n");
        ++failures;
    }
    qorDeletePxbLibraryLoader(loader);
    return failures == 0 ? 0 : 1;
}
