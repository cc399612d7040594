/* A C host drives the library through the flat interface: initialise
 * without callback tables, decode two error codes, ask for a face mesh and
 * end; ask for an abort outside any operation, and from a callback of its
 * debug table while an operation runs.  Exits 0 when every answer is the
 * expected one. */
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

/* Set when the next question for a report file name asks for an abort. */
static int abortOnNextQuestion = 0;
static int questionsAborted = 0;

static const char* queryMeshSummaryFileName(void)
{
    if (abortOnNextQuestion) {
        abortOnNextQuestion = 0;
        ++questionsAborted;
        qorAbort();
    }
    return NULL;
}

int main(void)
{
    struct QOR_TzDebugSupportTable debugTable;
    double point[3] = {0.0, 0.0, 0.0};
    int faceIds[2] = {1, 2};

    /* Before qorInit there is no driver. */
    expectInt("qorMeshFaces without a driver", qorMeshFaces(2, faceIds), -1);

    expectInt("qorInit", qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                 NULL, NULL, NULL, NULL, NULL, NULL),
              0);
    expectText("qorDecodeError(27)", qorDecodeError(27), "Process Aborted");
    expectText("qorDecodeError(132)", qorDecodeError(132), "STACK OVERFLOW IN TQM");
    /* Without a face support no id names a face: the request answers 19
     * (Face not found). */
    expectInt("qorMeshFaces", qorMeshFaces(2, faceIds), 19);
    expectInt("qorQueryNumFaceNodes", qorQueryNumFaceNodes(1), 0);
    expectInt("qorEnd", qorEnd(), 0);

    /* After qorEnd the functions answer as without a driver. */
    expectInt("qorMeshFaces after qorEnd", qorMeshFaces(2, faceIds), -1);
    if (qorDecodeError(27) != NULL) {
        fprintf(stderr, "qorDecodeError after qorEnd: expected null\n");
        ++failures;
    }
    expectInt("second qorEnd", qorEnd(), 0);

    /* An abort outside any operation does nothing; the host ends normally. */
    qorAbort();
    expectInt("qorInit before qorAbort", qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                                 NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
              0);
    qorAbort();
    expectInt("qorEnd after qorAbort", qorEnd(), 0);

    /* An abort from a debug callback while the quality evaluation writes its
     * report (the report directory comes from the test's environment) ends
     * that operation with "Process Aborted". */
    memset(&debugTable, 0, sizeof debugTable);
    debugTable.queryMeshSummaryFileName = &queryMeshSummaryFileName;
    expectInt("qorInit with a debug table", qorInit(NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                                                    NULL, NULL, &debugTable, NULL, NULL, NULL, NULL, NULL, NULL,
                                                    NULL),
              0);
    abortOnNextQuestion = 1;
    expectInt("qorEvaluateQualityOfTheMesh aborted from a callback", qorEvaluateQualityOfTheMesh(1, 0, point, NULL),
              27);
    expectInt("callbacks that asked for the abort", questionsAborted, 1);
    expectInt("qorEvaluateQualityOfTheMesh after the abort", qorEvaluateQualityOfTheMesh(1, 0, point, NULL), 0);
    qorAbort();
    expectInt("qorEnd after the aborted operation", qorEnd(), 0);

    printf("C host: %d failure(s)\n", failures);
    return failures == 0 ? 0 : 1;
}
