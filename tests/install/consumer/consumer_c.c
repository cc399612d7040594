/* A C host: the flat interface without callback tables. */
#include <qor/qor.h>

#include <stdio.h>
#include <string.h>

/* Returns 1 so that main can pass the result straight on as its failing exit status. */
static int fail(const char* what)
{
    printf("C consumer failed: %s\n", what);
    return 1;
}

int main(void)
{
    int faces[1] = {1};
    /* Has to run before qorInit: -1 is the answer expected while the library is not initialised. */
    if (qorMeshFaces(1, faces) != -1)
        return fail("qorMeshFaces before qorInit");
    if (qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                NULL, NULL, NULL) != 0)
        return fail("qorInit");
    /* With every table null no host can answer, so the queries must give defaults: 0 nodes here,
       factor 1.0 below. */
    if (qorQueryNumFaceNodes(1) != 0)
        return fail("qorQueryNumFaceNodes");
    if (qorGetVolElemSizeReductionFactor(1) != 1.0)
        return fail("qorGetVolElemSizeReductionFactor");
    if (strcmp(qorDecodeError(27), "Process Aborted") != 0)
        return fail("qorDecodeError");
    if (qorEnd() != 0)
        return fail("qorEnd");
    /* The same call as at the start must be refused again once qorEnd has succeeded. */
    if (qorMeshFaces(1, faces) != -1)
        return fail("qorMeshFaces after qorEnd");
    printf("C consumer ok\n");
    return 0;
}
