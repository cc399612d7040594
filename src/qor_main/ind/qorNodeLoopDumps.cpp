/*
 * Turns the arguments of a node-loop meshing call into C variable definitions in a text file. Both
 * entry points obtain their file from openDump and return at once when it yields null. They write
 * the scalars first, then the arrays, and close the file themselves. No state is kept between
 * calls.
 */
#include "qorNodeLoopDumps.h"

#include <cstdio>
#include <string>

#include "qorReportChannels.h"

namespace {

// The dump file in the report directory, opened for writing from scratch;
// null without a report directory or when it cannot be opened.
FILE* openDump(const char* psName)
{
    const char* psDirectory = qorReportDirectory();
    if (psDirectory == nullptr)
        return nullptr;
    // The file name is appended to the directory as it stands, so the directory string has to end
    // with its own separator.
    return std::fopen((std::string(psDirectory) + psName).c_str(), "w");
}

// Sixteen decimals after the leading digit give 17 significant digits, enough for a double to read
// back to the same value.
void writeTriples(FILE* pzFile, int iCount, const double (*adRows)[3])
{
    for (int i = 0; i < iCount; ++i)
        std::fprintf(pzFile, "    { %25.16le, %25.16le, %25.16le },\n", adRows[i][0], adRows[i][1], adRows[i][2]);
}

}  // namespace

void qorDumpNodeLoopWithNormals(int entityId, int pointCount, const int* pointIds, const double (*coordinates)[3],
                                const double (*normals)[3], int nextNodeId, double elementSize, int elementType,
                                int elementOrder)
{
    FILE* pzFile = openDump("INPUT_QOR_3D_NODE_LOOP_wNormals.txt");
    if (pzFile == nullptr)
        return;
    // A negative count empties the array loops, while the raw pointCount is still written below,
    // so -1 shows up as nPtsInLoop = -1 with empty arrays.
    const int iCount = pointCount > 0 ? pointCount : 0;
    std::fprintf(pzFile, "int iRet = 0;\n");
    std::fprintf(pzFile, "int iEntId = %d;\n", entityId);
    std::fprintf(pzFile, "int iNodeNext = %d;\n", nextNodeId);
    std::fprintf(pzFile, "int iElemType = %d;\n", elementType);
    std::fprintf(pzFile, "int iElemOrder = %d;\n", elementOrder);
    std::fprintf(pzFile, "double dElemSize = %g;\n", elementSize);
    // Flushed here so that the scalars have left the stdio buffer even if reading the caller's
    // arrays below ends the process.
    std::fflush(pzFile);
    std::fprintf(pzFile, "int nPtsInLoop = %d;\n", pointCount);
    std::fprintf(pzFile, "int aiPtsId[]=\n{\n");
    for (int i = 0; i < iCount; ++i)
        std::fprintf(pzFile, "%d,", pointIds[i]);
    std::fprintf(pzFile, "\n};\n");
    std::fprintf(pzFile, "double adPtXYZ[][3] =\n{\n");
    writeTriples(pzFile, iCount, coordinates);
    std::fprintf(pzFile, "};\n");
    std::fprintf(pzFile, "double adPtNrm[][3] =\n{\n");
    writeTriples(pzFile, iCount, normals);
    std::fprintf(pzFile, "};\n");
    std::fclose(pzFile);
}

void qorDumpNodeLoops(int entityId, int loopCount, const int* pointsPerLoop, const int* pointIds,
                      const double* coordinates, int nextNodeId, double elementSize, int elementType,
                      int elementOrder)
{
    FILE* pzFile = openDump("INPUT_QOR_3D_NODE_LOOP_READ.txt");
    if (pzFile == nullptr)
        return;
    std::fprintf(pzFile, "int iRet = 0;\n");
    std::fprintf(pzFile, "int iEntId = %d;\n", entityId);
    std::fprintf(pzFile, "int iNumLoops = %d;\n", loopCount);
    std::fprintf(pzFile, "int iNodeNext = %d;\n", nextNodeId);
    std::fprintf(pzFile, "int iElemType = %d;\n", elementType);
    std::fprintf(pzFile, "int iElemOrder = %d;\n", elementOrder);
    std::fprintf(pzFile, "double  dElemSize = %g;\n", elementSize);
    std::fflush(pzFile);
    std::fprintf(pzFile, "int aiNumPtsInLoop[] = {\n");
    // Ids and coordinates lie loop after loop in flat arrays, so their length is the sum of the
    // positive counts: 4, 0 and 3 give 7 ids and 21 coordinates.
    int iTotal = 0;
    for (int l = 0; l < loopCount; ++l) {
        std::fprintf(pzFile, "%d,\n", pointsPerLoop[l]);
        if (pointsPerLoop[l] > 0)
            iTotal += pointsPerLoop[l];
    }
    std::fprintf(pzFile, "};\n");
    std::fprintf(pzFile, "int aiPtsId[]={\n");
    for (int i = 0; i < iTotal; ++i)
        std::fprintf(pzFile, "%d,\n", pointIds[i]);
    std::fprintf(pzFile, "};\n");
    std::fprintf(pzFile, "double adXYZ[] = { \n");
    for (int i = 0; i < iTotal; ++i)
        std::fprintf(pzFile, "%25.16le, %25.16le, %25.16le,\n", coordinates[3 * i], coordinates[3 * i + 1],
                     coordinates[3 * i + 2]);
    std::fprintf(pzFile, "};\n");
    std::fclose(pzFile);
}
