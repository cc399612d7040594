/*
 * Scripts the face dependencies a host reports and builds the flat test models they refer to. The
 * installed hooks look up the asking face's id in the tables at each call, so later table changes
 * take effect without a new install. The models rely on ids being handed out in call order, which
 * is what lets squareFace and squareEdge compute them. ReferenceDependentRequest joins a model,
 * its attributes and its dependencies into one ready case.
 */
#include "ReferenceFaceDependencies.h"

#include <algorithm>
#include <cstring>

#include "ReferenceHost.h"

namespace qorhost {

namespace {

// Byte positions inside the host's dependency record; they must follow the layout of
// QOR_TzFaceDependency, because the hook writes through them without using field names.
constexpr size_t kSourceOffset = 0;
constexpr size_t kTargetOffset = 4;
constexpr size_t kDuplicateOffset = 49;
constexpr size_t kMatchMeshControlOffset = 50;

}  // namespace

void ReferenceFaceDependencies::install(ReferenceHost& host) const
{
    const ReferenceFaceDependencies* self = this;
    HostMeshFaceSupport& face = host.meshFace;
    face.on_queryDependencySource = [self](int id, int* source) {
        auto it = self->targets.find(id);
        // A face without an entry gets source 0 as well as the false return, so the caller's
        // variable never keeps an old id.
        if (source)
            *source = it == self->targets.end() ? 0 : it->second.source;
        return it != self->targets.end();
    };
    face.on_getDependencyRecord = [self](int id, QOR_TzFaceDependency* record) {
        auto it = self->targets.find(id);
        // For a face without an entry the record stays untouched; the return is 0 either way, and
        // on_queryDependencySource is what tells the two cases apart.
        if (it == self->targets.end() || !record)
            return 0;
        const HostFaceDependency& dependency = it->second;
        unsigned char* bytes = reinterpret_cast<unsigned char*>(record);
        // An explicit target replaces the asking face's id, which lets a test report a target
        // other than the face asked about.
        const int target = dependency.target ? *dependency.target : id;
        std::memcpy(bytes + kSourceOffset, &dependency.source, sizeof(int));
        std::memcpy(bytes + kTargetOffset, &target, sizeof(int));
        bytes[kDuplicateOffset] = dependency.duplicateMasterMesh ? 1 : 0;
        bytes[kMatchMeshControlOffset] = dependency.matchMeshControl ? 1 : 0;
        if (!dependency.edgePairs.empty()) {
            // The library sized the arrays by the count this host answered
            // for the face (its source id): no more pairs than that.
            const int n = std::min(static_cast<int>(dependency.edgePairs.size()), dependency.source);
            // The count written is the clamped n, matching the entries filled below. After
            // addSquareTarget(1, 0) there are 4 pairs and the source is 301, so n is 4. Each array
            // is checked separately, so a null one is skipped while the others are still filled.
            record->iNumEdgePairs = n;
            for (int i = 0; i < n; ++i) {
                const HostEdgePair& pair = dependency.edgePairs[static_cast<size_t>(i)];
                if (record->piMasterEdgeIds)
                    record->piMasterEdgeIds[i] = pair.masterEdge;
                if (record->piMasterEdgeSenses)
                    record->piMasterEdgeSenses[i] = pair.masterSense;
                if (record->piTargetEdgeIds)
                    record->piTargetEdgeIds[i] = pair.targetEdge;
                if (record->piTargetEdgeSenses)
                    record->piTargetEdgeSenses[i] = pair.targetSense;
            }
            record->bReverseOrientation = dependency.reverseOrientation;
            record->iCsysKind = dependency.csysKind;
        }
        return 0;
    };
    // Frozen faces are a set apart from the targets, so a face can be in both, as 305 is in
    // ReferenceDependentRequest.
    face.on_isFaceFrozen = [self](int id) { return self->frozenFaces.count(id) != 0; };
}

namespace {

// Every square gets its own four vertices and edges, even at spacing 0 where the copies lie on top
// of each other. Keep the order bottom, right, top, left: with spacing 2, square 2 spans x from 4
// to 5 and takes edges 209 to 212 and face 303.
ReferenceGeometry squaresApart(int count, double spacing)
{
    ReferenceGeometry g;
    for (int i = 0; i < count; ++i) {
        const double x = spacing * i;
        const int v0 = g.addVertex(x, 0, 0);
        const int v1 = g.addVertex(x + 1, 0, 0);
        const int v2 = g.addVertex(x + 1, 1, 0);
        const int v3 = g.addVertex(x, 1, 0);
        const int bottom = g.addLine(v0, v1, 2);
        const int right = g.addLine(v1, v2, 2);
        const int top = g.addLine(v2, v3, 2);
        const int left = g.addLine(v3, v0, 2);
        g.addPlanarFace({{{bottom, 1}, {right, 1}, {top, 1}, {left, 1}}});
    }
    return g;
}

}  // namespace

ReferenceGeometry ReferenceFaceDependencies::separateSquares(int count)
{
    return squaresApart(count, 2.0);
}

ReferenceGeometry ReferenceFaceDependencies::squareAndRectangle(double width, double height, bool splitBottom)
{
    ReferenceGeometry g;
    const int a = g.addVertex(0, 0, 0), b = g.addVertex(1, 0, 0), c = g.addVertex(1, 1, 0), d = g.addVertex(0, 1, 0);
    const int ab = g.addLine(a, b, 2), bc = g.addLine(b, c, 2), cd = g.addLine(c, d, 2), da = g.addLine(d, a, 2);
    g.addPlanarFace({{{ab, 1}, {bc, 1}, {cd, 1}, {da, 1}}});
    const int e = g.addVertex(2, 0, 0), f = g.addVertex(2 + width, 0, 0), h = g.addVertex(2 + width, height, 0);
    const int i = g.addVertex(2, height, 0);
    std::vector<ReferenceGeometry::EdgeUse> loop;
    // The bottom comes before the other sides so that it takes the first free edge id. Braced
    // lists are evaluated left to right, so the left half gets 205 and the right half 206.
    if (splitBottom) {
        const int m = g.addVertex(2 + 0.5 * width, 0, 0);
        loop = {{g.addLine(e, m, 2), 1}, {g.addLine(m, f, 2), 1}};
    } else {
        loop = {{g.addLine(e, f, 2), 1}};
    }
    loop.push_back({g.addLine(f, h, 2), 1});
    loop.push_back({g.addLine(h, i, 2), 1});
    loop.push_back({g.addLine(i, e, 2), 1});
    g.addPlanarFace({loop});
    return g;
}

ReferenceGeometry ReferenceFaceDependencies::coincidentSquares(int count)
{
    return squaresApart(count, 0.0);
}

// Square indices start at 0, while the numbers in the local names start at 1: right6 is
// squareEdge(5, 1), edge 222, and left7 is squareEdge(6, 3), edge 228. Those two are entered both
// ways; bottom8 (229) points to bottom2 (205) with no entry back.
ReferenceDependentRequest::ReferenceDependentRequest()
{
    using D = ReferenceFaceDependencies;
    dependencies.addTarget(D::squareFace(1), D::squareFace(0));
    dependencies.addMatchMeshControlPair(D::squareFace(2), D::squareFace(3));
    dependencies.addTarget(D::squareFace(4), D::squareFace(0));
    dependencies.frozenFaces.insert(D::squareFace(4));
    const int right6 = D::squareEdge(5, 1);
    const int left7 = D::squareEdge(6, 3);
    attributes.matchEdges[right6] = {left7, false};
    attributes.matchEdges[left7] = {right6, false};
    const int bottom2 = D::squareEdge(1, 0);
    const int bottom8 = D::squareEdge(7, 0);
    attributes.matchEdges[bottom8] = {bottom2, false};
}

// The dependency hooks point into this object's own member, so the request must stay alive and in
// place while the host uses it.
void ReferenceDependentRequest::install(ReferenceHost& host) const
{
    model.install(host);
    attributes.install(host);
    dependencies.install(host);
}

}  // namespace qorhost
