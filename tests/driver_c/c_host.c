/* A C host drives the library through the flat interface: initialise
 * without callback tables, decode two error codes, ask for a face mesh and
 * end.  Exits 0 when every answer is the expected one. */
#include <stdio.h>
#include <string.h>

#include "qor/qor.h"

static int failures = 0;

static void expectInt(const char* what, int got, int expected)
{
    if (got != expected) {
        fprintf(stderr, "%s: got %d, expected %d\n", what, got, expected);
        ++failures;
    }
}

static void expectText(const char* what, const char* got, const char* expected)
{
    if (got == NULL || strcmp(got, expected) != 0) {
        fprintf(stderr, "%s: got \"%s\", expected \"%s\"\n", what, got ? got : "(null)", expected);
        ++failures;
    }
}

int main(void)
{
    int faceIds[2] = {1, 2};

    /* Before qorInit there is no driver. */
    expectInt("qorMeshFaces without a driver", qorMeshFaces(2, faceIds), -1);

    expectInt("qorInit", qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                 NULL, NULL, NULL, NULL, NULL, NULL),
              0);
    expectText("qorDecodeError(27)", qorDecodeError(27), "Process Aborted");
    expectText("qorDecodeError(132)", qorDecodeError(132), "STACK OVERFLOW IN TQM");
    /* Face meshing is not in this build: "Mesher Not Implemented". */
    expectInt("qorMeshFaces", qorMeshFaces(2, faceIds), 3);
    expectInt("qorQueryNumFaceNodes", qorQueryNumFaceNodes(1), 0);
    expectInt("qorEnd", qorEnd(), 0);

    /* After qorEnd the functions answer as without a driver. */
    expectInt("qorMeshFaces after qorEnd", qorMeshFaces(2, faceIds), -1);
    if (qorDecodeError(27) != NULL) {
        fprintf(stderr, "qorDecodeError after qorEnd: expected null\n");
        ++failures;
    }
    expectInt("second qorEnd", qorEnd(), 0);

    printf("C host: %d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
