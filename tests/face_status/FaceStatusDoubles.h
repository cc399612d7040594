// Faces, loops and edges whose answers a test sets directly, for the route
// tests that only read a face.
#ifndef FACE_STATUS_DOUBLES_H
#define FACE_STATUS_DOUBLES_H

#include <algorithm>
#include <array>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"

// Stands in for meshed edges, loops and faces with doubles that answer queries from public fields,
// so a test reaches a state by assignment instead of building geometry. A face lists its loops and
// edges, a loop its edges and an edge its faces, through raw pointers that the test must keep
// alive. Counts normally follow those lists, but a loop and a face can also report a count that
// their lists do not back. Some calls leave a trace, such as a counter, the last mode or collected
// attribute bits, which the test reads after the call under test.
struct StubEdge : qorhost::MeshEdgeAdapter {
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryEdgeFlags() const override { return flags; }
    int queryShortEdgeStatus() const override { return 0; }
    bool isFrozen() override { return frozen; }
    bool hasSlaveEdge() override { return false; }
    bool hasMasterEdge() override { return false; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        // The caller provides room for queryNumFaces() pointers; the copy itself checks no bound.
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }

    int id = 1;
    int flags = 0;
    bool frozen = false;
    std::vector<IMeshFace*> faces;
};

// A loop given by its (u,v) points and point ids.
struct StubLoop : qorhost::MeshLoopAdapter {
    // The listed edges win over numEdges. A default loop therefore reports 4 edges while getEdges
    // writes none and returns 0.
    int queryNumEdges() override { return edges.empty() ? numEdges : static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    bool isOuterLoop() override { return outer; }
    double queryLength() override { return length; }
    bool hasNodeSharingSlaveEdge() override { return scar; }
    bool hasRepeatedEdge() override { return repeated; }
    bool isDegenerate(int mode) override
    {
        // Keeps the mode so a test can check that it was passed through. getLoopPoints writes the
        // same field, so the later of the two calls is what remains.
        askedMode = mode;
        return straight;
    }
    bool queryEdgeControlRecord(QOR_TzEdgeControlRecord* record) override
    {
        // Counted before the answer is chosen, so a refused question counts too and 0 means the
        // loop was not asked.
        ++controlQuestions;
        // A negative kind refuses and leaves the record untouched. Kind 0 is a present record, and
        // only iKind is filled in.
        if (controlKind < 0)
            return false;
        record->iKind = controlKind;
        return true;
    }
    // Each output may be null and is then skipped. uv is flat, so points (1,2) and (3,4) become 1,
    // 2, 3, 4; xyz gets three zeros per point. The result counts points, whatever the length of
    // pointIds.
    int getLoopPoints(int mode, std::vector<int>* ids, std::vector<double>* uv, std::vector<double>* xyz) override
    {
        askedMode = mode;
        if (ids)
            *ids = pointIds;
        if (uv) {
            uv->clear();
            for (const auto& p : points)
                uv->insert(uv->end(), {p[0], p[1]});
        }
        if (xyz)
            xyz->assign(3 * points.size(), 0.0);
        return static_cast<int>(points.size());
    }

    // Points along the sides of an axis-aligned rectangle, counter-clockwise
    // from (x0, y0), one unit apart; ids count up from firstId.
    static StubLoop rectangle(double x0, double y0, int width, int height, int firstId, bool clockwise = false)
    {
        StubLoop loop;
        std::vector<std::array<double, 2>> pts;
        // Each side leaves out its end corner because the next side starts there, so no corner
        // appears twice. A 2 by 1 rectangle at the origin gives (0,0), (1,0), (2,0), (2,1), (1,1),
        // (0,1).
        for (int i = 0; i < width; ++i)
            pts.push_back({x0 + i, y0});
        for (int i = 0; i < height; ++i)
            pts.push_back({x0 + width, y0 + i});
        for (int i = 0; i < width; ++i)
            pts.push_back({x0 + width - i, y0 + height});
        for (int i = 0; i < height; ++i)
            pts.push_back({x0, y0 + height - i});
        // Reversing before the ids are dealt out keeps them rising along the loop in both
        // directions. A clockwise loop then starts at (x0, y0 + 1), not at (x0, y0).
        if (clockwise)
            std::reverse(pts.begin(), pts.end());
        loop.points = pts;
        for (size_t i = 0; i < pts.size(); ++i)
            loop.pointIds.push_back(firstId + static_cast<int>(i));
        return loop;
    }
    // The id of the point at (u, v); -1 when there is none.
    int idAt(double u, double v) const
    {
        // Compares doubles exactly, so u and v must have the very values rectangle() computed. The
        // first match wins.
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i][0] == u && points[i][1] == v)
                return pointIds[i];
        return -1;
    }

    int numEdges = 4;
    std::vector<IMeshEdge*> edges;
    bool outer = false;
    double length = 0.0;
    bool scar = false;
    bool repeated = false;
    bool straight = false;
    int controlKind = -1;  // -1: no host edge control
    int controlQuestions = 0;
    int askedMode = -99;
    std::vector<std::array<double, 2>> points;
    std::vector<int> pointIds;
};

struct StubFace : qorhost::MeshFaceAdapter {
    int queryId() const override { return 7; }
    int queryAppId() const override { return 7; }

    unsigned int queryMeshFaceStatus() override { return status; }
    int queryNumFrozenElements() override { return frozenElements; }
    bool isMeshed() override { return meshed; }
    int queryMeshingMethod() override { return meshingMethod; }
    int queryNumShaperEntries() override { return shaperEntries; }
    bool isVirtual() override { return isVirtualFace; }
    bool isRepairFace() override { return repair; }
    IFace* queryGeomFace() override { return nullptr; }
    // A face without a base is its own base, so code that goes through the base reads this same
    // object.
    IMeshFace* queryBaseFace() override { return base ? base : this; }
    bool isFrozen() override { return frozen; }
    bool queryDependencySource(int* source) override
    {
        *source = targetDependent ? 3 : 0;
        return targetDependent;
    }
    int queryNumInteriorHardPoints() override { return hardPoints; }
    int queryFlatteningResult(double* score) override
    {
        *score = flatteningScore;
        return 1;
    }
    // A numLoops of 0 or more changes only the reported count. With 200 set and one loop listed,
    // this returns 200 while getLoops still writes and returns one.
    int queryNumLoops() override { return numLoops >= 0 ? numLoops : static_cast<int>(loops.size()); }
    int getLoops(IMeshLoop** out) override
    {
        std::copy(loops.begin(), loops.end(), out);
        return static_cast<int>(loops.size());
    }
    int queryNumEdges() override { return static_cast<int>(edges.size()); }
    int getEdges(IMeshEdge** out) override
    {
        std::copy(edges.begin(), edges.end(), out);
        return static_cast<int>(edges.size());
    }
    int queryElementSize(double* size) override
    {
        *size = elementSize;
        return 0;
    }
    double queryTargetSize() override { return targetSize; }
    double queryArea() override { return area; }
    int getMapSides(ISuperMeshEdge** out) override
    {
        // Writes four slots whatever mapSides says, so out needs room for four. The sides are null
        // even when the count is 4.
        std::fill(out, out + 4, nullptr);
        return mapSides;
    }
    bool isAnnular() override { return annular; }
    // The three outputs stay unwritten, and annularEntries is reported only while annular is set.
    int getAnnularData(double*, void**, void**) override { return annular ? annularEntries : 0; }
    int queryNumVirtualFaces() override { return virtualFaces; }
    bool hasShaperFlag() override { return shaperFlag; }
    int ensureOuterLoops() override
    {
        ++outerLoopChecks;
        return 0;
    }
    // Bits are only ever added here, so a test sees the sum of the calls made on this face.
    void addAttributeFlags(unsigned int bits) override { attributes |= bits; }
    unsigned int queryAttributeFlags() override { return attributes; }
    bool isFlange() override { return flange; }
    bool isBead() override { return false; }
    bool isFillet() override { return fillet; }
    bool isCircular() override { return false; }
    bool hasDecompositionMark() override { return decompositionMark; }
    void clearDecompositionMark() override { decompositionMark = false; }
    unsigned char queryDecompositionFlagA() override { return flagA; }
    unsigned char queryDecompositionFlagB() override { return 0; }
    // Only counts the call; virtualFaces keeps its value.
    void deleteVirtualFaces() override { ++virtualFacesDeleted; }
    void clearVirtualEdges() override { ++virtualEdgesCleared; }

    unsigned int status = 0;
    int frozenElements = 0;
    bool meshed = false;
    int meshingMethod = 2;
    int shaperEntries = 0;
    bool isVirtualFace = false;
    bool repair = false;
    IMeshFace* base = nullptr;
    bool frozen = false;
    bool targetDependent = false;
    int hardPoints = 0;
    double flatteningScore = 0.9;
    int numLoops = -1;  // -1: the number of loops listed
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshEdge*> edges;
    double elementSize = 1.0;
    double targetSize = 0.0;
    double area = 0.0;
    int mapSides = 0;
    bool annular = false;
    int annularEntries = 0;
    int virtualFaces = 0;
    bool shaperFlag = false;
    int outerLoopChecks = 0;
    unsigned int attributes = 0;
    bool flange = false;
    bool fillet = false;
    bool decompositionMark = false;
    unsigned char flagA = 0;
    int virtualFacesDeleted = 0;
    int virtualEdgesCleared = 0;
};

#endif
