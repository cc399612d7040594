/*
 * Builds a small additive-manufacturing scene for tests: a build box, a specimen box within it and
 * three supports with triangulated box surfaces. The scene is assembled first, with each volume
 * made from vertices, then lines, then faces that look those lines up. Installing it afterwards
 * points the host's geometry and build queries at the assembled object, which stays the owner of
 * the supports it hands out.
 */
#include "ReferenceAmBuild.h"

#include <algorithm>

namespace qorhost {

// Writes every imprinted id and no count, so the caller's array must already have room for all of
// them.
void HostAmBuildSupport::queryImprintedFaces(unsigned* ids)
{
    std::copy(imprinted.begin(), imprinted.end(), ids);
}

void HostAmBuildSupport::queryOffsets(double* values)
{
    std::copy(offsets, offsets + 3, values);
}

namespace {

// Turns a closed cycle of vertex ids into signed edge uses: 1 where the edge runs with the cycle,
// -1 where it runs against it. The edges must already exist, since a pair that no edge joins adds
// nothing to the loop.
ReferenceGeometry::LoopSpec amLineLoop(const ReferenceGeometry& g, const std::vector<int>& cycle)
{
    ReferenceGeometry::LoopSpec loop;
    for (size_t i = 0; i < cycle.size(); ++i) {
        // The modulo closes the cycle: with four corners, the last one pairs with the first.
        const int a = cycle[i], b = cycle[(i + 1) % cycle.size()];
        for (const ReferenceGeometry::Edge& e : g.edges()) {
            if (e.v[0] == a && e.v[1] == b) {
                loop.push_back({e.id, 1});
                break;
            }
            if (e.v[0] == b && e.v[1] == a) {
                loop.push_back({e.id, -1});
                break;
            }
        }
    }
    return loop;
}

// A box volume; answers its face ids (z-min first) and its volume id.
int amAddBox(ReferenceGeometry& g, const double lo[3], const double hi[3], const int segments[3],
             std::vector<int>& faces)
{
    int v[2][2][2];
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i)
                v[i][j][k] = g.addVertex(i ? hi[0] : lo[0], j ? hi[1] : lo[1], k ? hi[2] : lo[2]);
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[0][j][k], v[1][j][k], segments[0]);
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 2; ++k)
            g.addLine(v[i][0][k], v[i][1][k], segments[1]);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            g.addLine(v[i][j][0], v[i][j][1], segments[2]);
    // Each cycle turns so that its right-hand normal points out of the box; the first runs along y
    // and then x, giving -z.
    const std::vector<std::vector<int>> cycles = {
        {v[0][0][0], v[0][1][0], v[1][1][0], v[1][0][0]}, {v[0][0][1], v[1][0][1], v[1][1][1], v[0][1][1]},
        {v[0][0][0], v[1][0][0], v[1][0][1], v[0][0][1]}, {v[0][1][0], v[0][1][1], v[1][1][1], v[1][1][0]},
        {v[0][0][0], v[0][0][1], v[0][1][1], v[0][1][0]}, {v[1][0][0], v[1][1][0], v[1][1][1], v[1][0][1]},
    };
    faces.clear();
    for (const std::vector<int>& cycle : cycles)
        faces.push_back(g.addPlanarFace({amLineLoop(g, cycle)}));
    return g.addVolume(faces);
}

}  // namespace

Tessellation ReferenceAmBuild::boxSurface(double x0, double x1, double y0, double y1, double z0, double z1)
{
    Tessellation t;
    // The bits of i choose the corner, x lowest: node 5 (binary 101) is (x1, y0, z1). The facet
    // table relies on this numbering, with two outward-facing triangles per side.
    for (int i = 0; i < 8; ++i) {
        t.m_zNodes.push_back((i & 1) ? x1 : x0);
        t.m_zNodes.push_back(((i >> 1) & 1) ? y1 : y0);
        t.m_zNodes.push_back(((i >> 2) & 1) ? z1 : z0);
    }
    t.m_zFacets = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                   2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    return t;
}

ReferenceAmBuild ReferenceAmBuild::make()
{
    ReferenceAmBuild b;
    std::vector<int> faces;
    const double boxLo[3] = {0, 0, 0}, boxHi[3] = {4, 4, 4};
    const int boxSegments[3] = {4, 4, 4};
    b.buildVolumeId = amAddBox(b.geometry, boxLo, boxHi, boxSegments, faces);
    const double specLo[3] = {1, 1, 1.5}, specHi[3] = {3, 3, 2.5};
    const int specSegments[3] = {4, 4, 2};
    b.specimenVolumeId = amAddBox(b.geometry, specLo, specHi, specSegments, faces);
    // The second box call cleared and refilled the list, so its front is now the specimen's z-min
    // face, not the build box's.
    b.specimenBottomFaceId = faces.front();

    auto block = std::make_unique<HostAmBuildSupport>();
    block->type = IAmSupport::Block;
    // The top lies in the specimen's bottom plane, z = 1.5. The farthest face corner, (1, 1), is
    // about 0.71 from the block corner (1.5, 1.5), under 2 * 0.4 = 0.8.
    block->surface = boxSurface(1.5, 2.5, 1.5, 2.5, 0.0, 1.5);
    block->imprinted = {static_cast<unsigned>(b.specimenBottomFaceId)};
    // Within 2 D of every node of the imprinted face: a reliable contact.
    block->d = 0.4;
    b.supports.push_back(std::move(block));

    auto tree = std::make_unique<HostAmBuildSupport>();
    tree->type = IAmSupport::Tree;
    tree->surface = boxSurface(3.3, 3.6, 0.4, 0.7, 0.0, 2.0);
    tree->resolution = 0.25;
    tree->d = 0.15;
    b.supports.push_back(std::move(tree));

    auto shaped = std::make_unique<HostAmBuildSupport>();
    shaped->type = IAmSupport::Block;
    shaped->honour = true;
    shaped->surface = boxSurface(0.4, 0.9, 3.0, 3.5, 0.0, 1.0);
    b.supports.push_back(std::move(shaped));
    return b;
}

void ReferenceAmBuild::install(ReferenceHost& host)
{
    geometry.install(host);
    // The callbacks keep this raw pointer, so the object must stay in place and outlive their use.
    // They read its members when called, so later changes to sizes or supports show through.
    const ReferenceAmBuild* self = this;
    host.am.on_queryPowderElementSize = [self] { return self->powderSize; };
    host.am.on_queryBuildVolumeId = [self] { return self->buildVolumeId; };
    host.am.on_queryNumSpecimens = [] { return 1; };
    host.am.on_querySpecimenVolumeId = [self](unsigned) { return self->specimenVolumeId; };
    host.am.on_querySpecimenElementSize = [self](unsigned) { return self->specimenSize; };
    host.am.on_queryNumSupports = [self] { return static_cast<int>(self->supports.size()); };
    host.am.on_querySupport = [self](unsigned i) -> IAmSupport* {
        // An index past the end answers null; otherwise the pointer is borrowed from the list.
        return i < self->supports.size() ? self->supports[i].get() : nullptr;
    };
    host.am.on_isPowderActivated = [] { return true; };
    host.am.on_querySupportsOffsetOption = [self] { return self->offsetOption; };
}

}  // namespace qorhost
