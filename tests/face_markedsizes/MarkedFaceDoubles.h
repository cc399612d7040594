// Faces whose markers, flags, sizes, area and loops a test sets directly,
// joined into neighbours by shared edges; loops with a set length and count.
// The host interface has no question for the host and neighbour markers,
// so the size passes around marked faces are driven through these.
#ifndef MARKED_FACE_DOUBLES_H
#define MARKED_FACE_DOUBLES_H

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshLoop.h"
#include "TriangleMapDoubles.h"
#include "MeshEdgeAdapter.h"
#include "MeshFaceAdapter.h"
#include "MeshLoopAdapter.h"

namespace marked_test {

struct Face : qorhost::MeshFaceAdapter {
    explicit Face(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }

    bool hasHostMarker() override { return hostMarker; }
    bool hasNeighbourMarker() override { return neighbourMarker; }
    bool isAnnular() override { return annular; }
    bool isBead() override { return bead; }
    bool isFlange() override { return flange; }
    bool isFillet() override
    {
        if (onFillet)
            onFillet();
        return fillet;
    }

    int queryElementSize(double* out) override
    {
        if (onSize)
            onSize();
        if (out != nullptr)
            *out = size;
        return 0;
    }
    void setElementSize(double value) override
    {
        size = value;
        ++sizeSets;
    }
    double queryMinElementSize() override { return target; }
    double queryArea() override
    {
        if (onArea)
            onArea();
        return area;
    }
    ITriangleMap* getLoadedTriangleMap() override { return map; }

    int queryNumLoops() override { return static_cast<int>(loops.size()); }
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
    void getEdgeVector(std::vector<IMeshEdge*>& out) override { out = edges; }

    int id;
    bool hostMarker = false, neighbourMarker = false;
    bool annular = false, bead = false, flange = false, fillet = false;
    double size = 1.0;
    int sizeSets = 0;
    double target = 0.0;
    double area = 0.0;
    ITriangleMap* map = nullptr;
    std::vector<IMeshLoop*> loops;
    std::vector<IMeshEdge*> edges;
    // Run before the answer (a test throws from them).
    std::function<void()> onFillet, onSize, onArea;
};

// An edge that only knows the faces it joins.
struct SharedEdge : qorhost::MeshEdgeAdapter {
    explicit SharedEdge(int id) : id(id) {}
    int queryId() const override { return id; }
    int queryAppId() const override { return id; }
    int queryNumFaces() override { return static_cast<int>(faces.size()); }
    int getFaces(IMeshFace** out) override
    {
        std::copy(faces.begin(), faces.end(), out);
        return static_cast<int>(faces.size());
    }
    int id;
    std::vector<IMeshFace*> faces;
};

// A loop of a set length and count; a distribution records its arguments
// and leaves the total as the count (none for a total below 1).
struct Loop : qorhost::MeshLoopAdapter {
    Loop(double length, int intervals) : length(length), intervals(intervals) {}
    double queryLength() override { return length; }
    int queryNumIntervals() override { return intervals; }
    void distributeIntervals(int reset, int mode, int* total) override
    {
        ++distributions;
        lastReset = reset;
        lastMode = mode;
        intervals = *total > 0 ? *total : 0;
    }
    double length;
    int intervals;
    int distributions = 0;
    int lastReset = -1, lastMode = -1;
};

// A triangle map that answers a set plane area (or fails).
struct AreaMap : EmptyTriangleMap {
    explicit AreaMap(double area, int answer = 0) : area(area), answer(answer) {}
    int Compute2DArea(double* out) override
    {
        *out = answer == 0 ? area : 0.0;
        return answer;
    }
    double area;
    int answer;
};

// Owns the doubles of one test.
struct Scene {
    Face* face(int id)
    {
        faces.push_back(std::make_unique<Face>(id));
        return faces.back().get();
    }
    Loop* loop(double length, int intervals)
    {
        loops.push_back(std::make_unique<Loop>(length, intervals));
        return loops.back().get();
    }
    AreaMap* map(double area, int answer = 0)
    {
        maps.push_back(std::make_unique<AreaMap>(area, answer));
        return maps.back().get();
    }
    // Makes a and b neighbours across a new edge.
    void join(Face* a, Face* b)
    {
        edges.push_back(std::make_unique<SharedEdge>(static_cast<int>(edges.size()) + 1));
        SharedEdge* edge = edges.back().get();
        edge->faces = {a, b};
        a->edges.push_back(edge);
        b->edges.push_back(edge);
    }
    std::vector<std::unique_ptr<Face>> faces;
    std::vector<std::unique_ptr<SharedEdge>> edges;
    std::vector<std::unique_ptr<Loop>> loops;
    std::vector<std::unique_ptr<AreaMap>> maps;
};

}  // namespace marked_test

#endif
