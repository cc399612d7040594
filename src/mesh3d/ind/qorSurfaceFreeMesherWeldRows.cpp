// Weld rows of a face in final quad meshing handed to the planar generator
// as inner loops: one loop per weld-row record, or per weld row walked
// there and back.
#include "qorSurfaceFreeMesherWeldRows.h"

#include <vector>

#include "CUtilMeshFace.h"
#include "I2DLinMeshGen.h"
#include "IMeshFace.h"
#include "PlanarDebugDisplay.h"
#include "qorRunState.h"

namespace {

constexpr int kWeldRowLoopFailure = 53;

// Mapped fallback states in which the weld rows go over as loops.
bool isMappedFallbackRetry(int state) { return state == 1 || state == 3; }

}  // namespace

qorFreeMesherWeldRows prepareWeldRowHandOver(IMeshFace* face, I2DLinMeshGen* generator)
{
    qorFreeMesherWeldRows rows;
    if (face == nullptr || generator == nullptr)
        return rows;
    const int state = face->queryMappedFallback();
    if (state == 0) {
        generator->enableAuxiliarySwitchA();
        return rows;
    }
    if (!isMappedFallbackRetry(state))
        return rows;
    std::vector<std::vector<INode*>> plain;
    rows.faceRows = CUtilMeshFace::collectWeldRows(face, plain);
    rows.count = rows.faceRows;
    if (qorRunState::getConstantSwitch() == 1 && rows.faceRows > 0) {
        rows.fromRecords = true;
        rows.count = CUtilMeshFace::buildWeldRowRecords(face, rows.records);
    }
    return rows;
}

void handOverWeldRows(IMeshFace* face, I2DLinMeshGen* generator, const qorFreeMesherWeldRows& rows)
{
    if (face == nullptr || generator == nullptr || rows.count <= 0 || rows.faceRows == 0)
        return;
    // The rows are loops of the region: the generator does not pave them.
    generator->setWeldRowSkipValue(1);
    std::vector<std::vector<INode*>> plain;
    if (!rows.fromRecords)
        CUtilMeshFace::collectWeldRows(face, plain);
    const std::vector<std::vector<INode*>>& lists = rows.fromRecords ? rows.records : plain;
    std::vector<INode*> nodes;
    std::vector<double> u, v, spacings;
    for (const std::vector<INode*>& list : lists) {
        nodes = list;
        int count = static_cast<int>(nodes.size());
        if (CUtilMeshFace::prepareWeldRowLoop(face, count, nodes, u, v, spacings) != 0 || count < 1)
            throw kWeldRowLoopFailure;
        generator->addInnerLoop(count, nodes.data(), u.data(), v.data(), spacings.data(), 0, 1);
        displayLoop2D(count, u.data(), v.data());
    }
}
