// Touch points of a face from its background grid: the largest empty
// rectangles of interior cells over the face's loops, each centre with its
// rectangle added to the face's touch points for the box shaper.
#include <algorithm>
#include <memory>
#include <vector>

#include "CBackgroundGrid.h"
#include "GroundTruthVectors.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "ITriangleMap.h"
#include "MeshFaceRecords.h"
#include "PlanarDebugDisplay.h"
#include "qorDebugWrappers.h"
#include "qorFaceEntityLists.h"
#include "qorFaceLoopPointClusters.h"
#include "qorMultiblockDecomposition.h"
#include "qorOptionCache.h"
#include "qorRunState.h"
#include "qor_error.h"

namespace {

// Process-wide: the touch-point counter (the first touch point gets 2) and
// the labels of the grid displays.
int g_iGridTouchPointCounter = 1;
int g_iGridDisplayLabel = 1000;

// Draws four corners as numbered points and moves the label counter on, so that calls do not share
// labels: from 1000 the first call uses 2001 to 2004 and leaves 2004, the next uses 3005 to 3008.
void displayGridCorners(const double corners[8], int mode)
{
    const int ids[4] = {g_iGridDisplayLabel + 1001, g_iGridDisplayLabel + 1002, g_iGridDisplayLabel + 1003,
                        g_iGridDisplayLabel + 1004};
    g_iGridDisplayLabel += 1004;
    const double u[4] = {corners[0], corners[2], corners[4], corners[6]};
    const double v[4] = {corners[1], corners[3], corners[5], corners[7]};
    displayPoints2D(4, ids, u, v, mode, 0);
}

// Draws the cells picked by selection: 0 takes every cell, 1 leaves out the taken ones and 2 keeps
// only those whose isInterior is 1. The early return at debug level 0 saves the walk over the
// cells and leaves the label counter unchanged.
void displayBackgroundGridCells(const CBackgroundGrid& grid, int selection, int mode)
{
    if (qorDebugLevel() == 0)
        return;
    for (const auto& entry : grid.queryCells()) {
        const BackgroundGridCell& cell = entry.second;
        if ((selection == 1 && cell.isTaken != 0) || (selection == 2 && cell.isInterior != 1))
            continue;
        const double corners[8] = {cell.corners[0][0], cell.corners[0][1], cell.corners[1][0], cell.corners[1][1],
                                   cell.corners[2][0], cell.corners[2][1], cell.corners[3][0], cell.corners[3][1]};
        displayGridCorners(corners, mode);
    }
}

void showLoops(const std::vector<std::vector<int>>& ids, const std::vector<std::vector<double>>& uv)
{
    for (size_t l = 0; l < ids.size(); ++l) {
        std::vector<double> u, v;
        for (size_t i = 0; i < ids[l].size(); ++i) {
            u.push_back(uv[l][2 * i]);
            v.push_back(uv[l][2 * i + 1]);
        }
        displayPoints2D(static_cast<int>(u.size()), ids[l].data(), u.data(), v.data(), 0, 0);
    }
}

// Up to two rectangles (eight doubles each) appended; 0, 1 without the grid
// service, or a code raised inside.
int collectLargestGridRectangles(CBackgroundGrid* grid, std::vector<double>& rectangles)
{
    try {
        const CBackgroundGridHelper* helper = getBackgroundGridHelper();
        if (helper == nullptr)
            return 1;
        for (int k = 0; k < 2; ++k) {
            int first = -1, last = -1;
            double corners[8] = {};
            // A nonzero result ends the search and still counts as success, so the caller may get
            // no, one or two rectangles.
            if (helper->findLargestRectangle(grid, &first, &last, corners))
                return 0;
            displayGridCorners(corners, 0);
            rectangles.insert(rectangles.end(), corners, corners + 8);
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}

}  // namespace

// Makes sure the loops have points, lays the grid over them and offers each rectangle found as one
// shaper entry. A null face, inactive box imprinting or missing ground truth vectors gives 0 with
// nothing done. A null grid also ends in 0, without entries, while a missing grid service gives 1.
int createGridTouchPoints(IMeshFace* face)
{
    if (face == nullptr || qorRunState::isBoxImprintingActive() == 0 || face->getGroundTruthVectors() == nullptr)
        return 0;
    // Raised once per call and again after each accepted entry. Starting from 1, a face with two
    // accepted rectangles uses 2 and 3 and leaves 4, so the next face starts at 5.
    ++g_iGridTouchPointCounter;
    try {
        double size = 0.0;
        face->queryElementSize(&size);
        const std::vector<IMeshLoop*> loops = qorFaceLists::loops(face);
        // Only the first loop is asked whether points exist. If it has none, the face's clusters
        // are cleared first, which also restarts the node numbers, and are then built anew at
        // twice the element size.
        if (!loops.empty() && loops[0] != nullptr && loops[0]->queryNumClusterPoints() <= 0) {
            clearFaceLoopPointClusters(face);
            (void)buildFaceLoopPointClusters(face, 2.0 * size);
        }
        // Both lists get one entry per loop, an empty one for a null or unbuilt loop, so an index
        // means the same loop in each.
        std::vector<std::vector<int>> loopIds;
        std::vector<std::vector<double>> loopUV;
        loopIds.reserve(loops.size());
        loopUV.reserve(loops.size());
        for (IMeshLoop* loop : loops) {
            const int n = loop != nullptr ? std::max(loop->queryNumClusterPoints(), 0) : 0;
            std::vector<int> ids(static_cast<size_t>(n));
            std::vector<double> uv(2 * static_cast<size_t>(n)), xyz(3 * static_cast<size_t>(n));
            if (n > 0)
                loop->getClusterPoints(ids.data(), nullptr, nullptr, uv.data(), xyz.data());
            loopIds.push_back(std::move(ids));
            loopUV.push_back(std::move(uv));
        }
        showLoops(loopIds, loopUV);

        const CBackgroundGridHelper* helper = getBackgroundGridHelper();
        if (helper == nullptr)
            return 1;
        std::unique_ptr<CBackgroundGrid> grid(helper->createBackgroundGrid(loopIds, loopUV, 2.0 * size));
        if (!grid)
            return 0;
        displayBackgroundGridCells(*grid, 0, 9);
        qorDebugAsk("Background grid displayed. Hit any key to continue.", 1);
        grid->classifyCellsByCorners();
        qorDebugUpdateDisplay();
        showLoops(loopIds, loopUV);
        displayBackgroundGridCells(*grid, 2, 6);
        qorDebugAsk("Interior cells displayed. Hit any key to continue.", 1);
        grid->computeFreeRuns();
        grid->computeRunHeights();
        grid->computeBestRectangles();
        qorDebugUpdateDisplay();
        showLoops(loopIds, loopUV);

        std::vector<double> rectangles;
        const int rc = collectLargestGridRectangles(grid.get(), rectangles);
        if (rc != 0)
            return rc;
        ITriangleMap* map = face->getTriangleMap();
        for (size_t r = 0; r + 8 <= rectangles.size(); r += 8) {
            const double* c = rectangles.data() + r;
            // Takes u from corners 0 and 1 and v from corners 0 and 3, so it relies on the first
            // side running along u and the last along v. Corners (0,0), (4,0), (4,2), (0,2) give
            // (2, 1).
            const MeshFacePair centre{(c[0] + c[2]) / 2.0, (c[1] + c[7]) / 2.0};
            {
                // Half the element size, so the horizontal mark through the centre is one element
                // size long.
                const double length = 2.0 * size * 0.25;
                const int ids[2] = {1, 2};
                const double u[2] = {centre.first - length, centre.first + length};
                const double v[2] = {centre.second, centre.second};
                displayPoints2D(2, ids, u, v, 0, 0);
            }
            // Stays at the origin when the face has no triangle map; the entry is still offered.
            double point[3] = {0.0, 0.0, 0.0};
            if (map != nullptr)
                map->Interpolate2d(centre.first, centre.second, 1, point, qorOptionCache::getInterpolationOption());
            const MeshFacePair frame[4] = {{c[0], c[1]}, {c[2], c[3]}, {c[4], c[5]}, {c[6], c[7]}};
            // A refused entry does not use up its number; the next rectangle tries the same one.
            if (face->addShaperEntry(g_iGridTouchPointCounter, centre, point, frame) == 0)
                ++g_iGridTouchPointCounter;
        }
        return 0;
    } catch (...) {
        qorRethrowIfNotBuilt();
        int code = 0;
        return qorIntegerCodeOfCurrentException(code) ? code : 1;
    }
}
