// Source/target face dependencies of a reference model, per target face host
// id: what the host's mesh-face support answers for queryDependencySource and
// getDependencyRecord, and which faces it reports frozen.  install() sets
// those hooks only (the tables must outlive the host's use); faces without an
// entry are ordinary faces.
#ifndef QOR_REFERENCE_FACE_DEPENDENCIES_H
#define QOR_REFERENCE_FACE_DEPENDENCIES_H

#include <map>
#include <optional>
#include <set>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceMeshAttributes.h"

namespace qorhost {

struct ReferenceHost;

// What the host writes into the 208-byte dependency record of a target face:
// the source face's host id (offset 0), the target's (offset 4; unset: the
// asking face's own id), the duplicate-master-mesh byte (49) and the
// match-mesh-control byte (50).  The other bytes keep the library's preset.
// With edge pairs the host also writes their count and the four edge arrays
// (master id, master sense, target id, target sense per pair), the reverse
// flag and the coordinate-system kind; without, those stay as preset.
struct HostEdgePair {
    int masterEdge = 0;
    int masterSense = 1;
    int targetEdge = 0;
    int targetSense = 1;
};

struct HostFaceDependency {
    int source = 0;
    std::optional<int> target;
    bool duplicateMasterMesh = false;
    bool matchMeshControl = false;
    std::vector<HostEdgePair> edgePairs;
    bool reverseOrientation = false;
    int csysKind = 3;
};

struct ReferenceFaceDependencies {
    std::map<int, HostFaceDependency> targets;
    std::set<int> frozenFaces;

    // A one-way target of source, a match-mesh-control pair (each face the
    // other's target).
    void addTarget(int target, int source) { targets[target] = HostFaceDependency{source, std::nullopt}; }
    void addMatchMeshControlPair(int a, int b)
    {
        targets[a] = HostFaceDependency{b, std::nullopt, false, true};
        targets[b] = HostFaceDependency{a, std::nullopt, false, true};
    }

    // A one-way target whose edges pair, side by side, with the source's:
    // square `target` against square `source` of separateSquares.
    void addSquareTarget(int targetSquare, int sourceSquare)
    {
        HostFaceDependency d{squareFace(sourceSquare), std::nullopt};
        for (int side = 0; side < 4; ++side)
            d.edgePairs.push_back({squareEdge(sourceSquare, side), 1, squareEdge(targetSquare, side), 1});
        targets[squareFace(targetSquare)] = d;
    }

    void install(ReferenceHost& host) const;

    // Unit squares side by side along x (square i from x = 2 i), none
    // sharing a vertex or an edge: square i is face 301 + i, its edges
    // 201 + 4 i (bottom), 202 + 4 i (right), 203 + 4 i (top), 204 + 4 i
    // (left).
    static ReferenceGeometry separateSquares(int count);
    // `count` unit squares at one place, over [0,1] x [0,1], numbered as
    // separateSquares numbers them (a free coincident copy of square 0).
    static ReferenceGeometry coincidentSquares(int count);
    // A unit square (face 301, edges 201 to 204 as in separateSquares) and
    // beside it, from (2, 0), a width x height rectangle (face 302: edges
    // 205 bottom, 206 right, 207 top, 208 left), or with its bottom cut in
    // two halves (205 and 206, then 207 right, 208 top, 209 left).
    static ReferenceGeometry squareAndRectangle(double width, double height, bool splitBottom);
    static int squareFace(int i) { return 301 + i; }
    static int squareEdge(int i, int side) { return 201 + 4 * i + side; }
};

// The prepared request of the dependency tests over separateSquares(8):
// face 301 plain; 302 a one-way target of 301; 303 and 304 a
// match-mesh-control pair; 305 a frozen target of 301; 306 and 307 plain
// faces whose facing sides (306's right, 307's left) the host matches to
// each other; 308 plain, its bottom matched to 302's bottom (a match edge on
// a target-dependent face).
struct ReferenceDependentRequest {
    ReferenceGeometry model = ReferenceFaceDependencies::separateSquares(8);
    ReferenceFaceDependencies dependencies;
    ReferenceMeshAttributes attributes;

    ReferenceDependentRequest();
    // The model, the mesh-side attributes and the dependencies.
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
