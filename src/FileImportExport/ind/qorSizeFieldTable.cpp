// Export of the mesh-size field on the database's nodes.
#include "qorSizeFieldTable.h"

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

#include "CFeWorkSpace.h"
#include "CQorUnvWrite.h"
#include "FileNameUtility.h"
#include "INode.h"
#include "qorReportChannels.h"

namespace {

const char* const kFieldName = "3D scalar size field";
const char* const kTableFileName = "qorInput3DMeshSizeField.txt";

struct FileCloser {
    void operator()(FILE* pzFile) const { std::fclose(pzFile); }
};

// Used both when the bounds are gathered and when the rows are written, so the printed count
// matches the rows. A node with a master scar node, or with a size that is not above 0, is left
// out.
bool isTableNode(INode* pzNode)
{
    return pzNode->queryMasterScarNode() == nullptr && pzNode->queryFirstSize() > 0.0;
}

// The limits start inverted, so the first point replaces both of them. With no table node they
// keep these start values and iCount stays 0.
struct Bounds {
    double adLow[3] = {DBL_MAX, DBL_MAX, DBL_MAX};
    double adHigh[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    int iCount = 0;
};

// The first -1 opens the dataset. The caller must add the node values and then the closing -1.
void writeResultHead(FILE* f)
{
    std::fprintf(f, "%6i\n", -1);
    std::fprintf(f, "%6i\n", 2414);
    std::fprintf(f, "%10i\n", 4);
    std::fprintf(f, "%s\n", kFieldName);
    std::fprintf(f, "%10i\n", 1);
    for (int i = 0; i < 5; ++i)
        std::fprintf(f, "%s\n", kFieldName);
    std::fprintf(f, "%10i%10i%10i%10i%10i%10i\n", 1, 1, 1, 3, 2, 1);
    std::fprintf(f, "%10i%10i%10i%10i%10i%10i%10i%10i\n", -10, 0, 1, 1, 1, 0, 0, 0);
    std::fprintf(f, "%10i%10i\n", 0, 0);
    for (int i = 0; i < 2; ++i)
        std::fprintf(f, "%13.5le%13.5le%13.5le%13.5le%13.5le%13.5le\n", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
}

// Expects bounds gathered from the same node list. The nodes must not be null, since they are used
// unchecked.
void writeTable(FILE* f, const std::vector<INode*>& nodes, const Bounds& zBounds)
{
    std::fprintf(f, "FIELD: [Mesh Size field] : [TABLE] \n");
    std::fprintf(f, "INTERPOL: [13] \n");
    std::fprintf(f, "PERSIST INTERPOL: [NO] \n");
    std::fprintf(f, "VALUES OUTSIDE: [2] \n");
    std::fprintf(f, "MAP: [1] \n");
    const char* const apsAxis[3] = {"x", "y", "z"};
    for (int k = 0; k < 3; ++k) {
        std::fprintf(f, "INDEP VAR: [%s] : [0] : [mm] \n", apsAxis[k]);
        std::fprintf(f, "BOUNDS: [%25.16le] : [YES] : [%25.16le] : [YES] : [%d] : [] \n", zBounds.adLow[k],
                     zBounds.adHigh[k], zBounds.iCount);
    }
    std::fprintf(f, "DEP VAR: [MeshSize] : [0] : [mm] \n");
    std::fprintf(f, "START DATA\n");
    for (INode* pzNode : nodes) {
        if (!isTableNode(pzNode))
            continue;
        double adPoint[3];
        pzNode->queryCoordinates(adPoint);
        // 16 decimals in exponent form give 17 significant digits, enough to read back the same
        // double.
        std::fprintf(f, "%25.16le, %25.16le, %25.16le, %25.16le\n", adPoint[0], adPoint[1], adPoint[2],
                     pzNode->queryFirstSize());
    }
    std::fprintf(f, "END DATA\n");
}

}  // namespace

void qorWriteSizeFieldTable(CQorUnvWrite* pzWriter, CFeWorkSpace* pzWorkSpace)
{
    if (pzWriter == nullptr || pzWorkSpace == nullptr)
        return;
    // The dump handles its own failures; the field follows in any case.
    pzWriter->writeWorkspace(pzWorkSpace);
    // Comes after the mesh dump because the values refer to nodes by the labels written there.
    qorWriteSizeFieldResults(pzWriter, pzWorkSpace);
}

// One pass over the nodes writes the results and gathers the bounds; the table, whose head needs
// the finished bounds, is written afterwards in a second pass.
void qorWriteSizeFieldResults(CQorUnvWrite* pzWriter, CFeWorkSpace* pzWorkSpace)
{
    if (pzWriter == nullptr || pzWorkSpace == nullptr)
        return;
    FILE* f = pzWriter->queryFile();
    if (f == nullptr)
        return;
    // Fetched before the try block so that the handlers can name the file.
    const char* psPath = pzWriter->queryPathName();
    // No exception leaves this function. A failure ends in a message on standard output, and what
    // was already written stays in the file.
    try {
        std::vector<INode*> nodes(static_cast<size_t>(std::max(pzWorkSpace->queryNodeCount(), 0)), nullptr);
        nodes.resize(static_cast<size_t>(std::max(pzWorkSpace->queryAllNodes(nodes.data()), 0)));
        // Must come before the label shift, which looks at the first node, and before the loops,
        // which use each pointer unchecked.
        std::erase(nodes, nullptr);

        // The labels the mesh dump gave the nodes.
        const int iShift = (!nodes.empty() && nodes.front()->queryId() == 0) ? 1 : 0;
        Bounds zBounds;
        writeResultHead(f);
        for (INode* pzNode : nodes) {
            // When the first node has id 0, each label moves up by one: ids 0, 1, 2 are written as
            // 1, 2, 3. Otherwise the ids are written unchanged.
            std::fprintf(f, "%10i\n", pzNode->queryId() + iShift);
            std::fprintf(f, "%13.5le\n", pzNode->queryFirstSize());
            // Each node has its result by now, even with a size of 0; only the bounds and the
            // table are restricted.
            if (!isTableNode(pzNode))
                continue;
            double adPoint[3];
            pzNode->queryCoordinates(adPoint);
            for (int k = 0; k < 3; ++k) {
                zBounds.adLow[k] = std::min(zBounds.adLow[k], adPoint[k]);
                zBounds.adHigh[k] = std::max(zBounds.adHigh[k], adPoint[k]);
            }
            ++zBounds.iCount;
        }
        std::fprintf(f, "%6i\n", -1);
        // Pushes the finished dataset out before the table is tried. The file is not closed here,
        // as it was obtained from the writer.
        std::fflush(f);

        // The table belongs in the report directory; without one it is not
        // written at all.
        const char* psDirectory = qorReportDirectory();
        if (psDirectory == nullptr)
            return;
        const FileNameUtility oTableName(kTableFileName, psDirectory);
        const char* psTablePath = oTableName.queryPathName();
        if (psTablePath == nullptr)
            return;
        // The owner closes the table on each way out, including an exception; its deleter is not
        // called when the open gave null.
        std::unique_ptr<FILE, FileCloser> zTable(std::fopen(psTablePath, "w"));
        if (!zTable)
            return;
        writeTable(zTable.get(), nodes, zBounds);
    } catch (const std::bad_alloc& e) {
        std::printf("Error writing file %s...\n", psPath ? psPath : "");
        std::printf("%s\n", e.what());
    } catch (...) {
        std::printf("Error writing file %s...\n", psPath ? psPath : "");
    }
}
