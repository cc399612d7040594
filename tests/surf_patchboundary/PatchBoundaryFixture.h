// The plate with a circular hole (10 x 10, hole radius 2 about (5, 5))
// meshed in triangles through the driver, the library's poly container
// registered, and a patch of the face mesh named as the face's frozen
// element labels: the setting in which a face's patch is cut out as
// virtual faces.
#ifndef QOR_TEST_PATCH_BOUNDARY_FIXTURE_H
#define QOR_TEST_PATCH_BOUNDARY_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "CFeWorkSpace.h"
#include "CMeshGeomFactory.h"
#include "CMeshSubEdge.h"
#include "CMeshVirtualEdge.h"
#include "IElement.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "IMeshVertex.h"
#include "INode.h"
#include "PolyContainerEigen.h"
#include "ReferenceFrozenEdges.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshOptions.h"
#include "ReferencePatchElements.h"
#include "qor/qor_driver.h"
#include "qorSurfaceLocalPatchMesher.h"

namespace patchboundary {

using Segment = std::pair<int, int>;
// Meshes a plate with a hole through the driver, names some of its elements as a patch, and checks
// the virtual faces cut out for it against a border worked out independently from the mesh. Set-up
// installs the host parts, meshes the face and copies its elements and node positions into maps. A
// test then names a patch, freezes the edges first if it wants sub-edges, builds, and reads the
// loops back as node chains. Segments are stored with the smaller node id first, so both
// directions of an element edge give the same key.
inline Segment segmentOf(int a, int b) { return {std::min(a, b), std::max(a, b)}; }

// One loop entry: the edge, its sense, its node ids in loop direction.
struct LoopEntry {
    IMeshEdge* edge = nullptr;
    int sense = 0;
    std::vector<int> nodes;
};

class PatchBoundaryPlate : public ::testing::Test {
protected:
    // A derived fixture that changes scale must do so before calling this, because the model and
    // the mesh size are both taken from it here.
    void SetUp() override
    {
        model = qorhost::ReferenceGeometry::plateWithCircularHole().scaled(scale);
        model.install(host);
        options.elementShape = 3;
        options.mesherOption = 5;
        options.optionFlags = 0x2;
        // The element size grows with the plate, so that the mesh stays comparably fine at each
        // scale.
        options.defaultFaceSize = scale;
        options.install(host);
        // The model and options are installed in the host before the driver is created from its
        // services.
        services = host.services();
        driver = CreateMeshDriver(&services);
        ASSERT_NE(driver, nullptr);
        faceId = model.faces()[0].id;
        ASSERT_EQ(driver->meshFaces(1, &faceId), 0);
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(&container);
        // Looked up after meshing, so that the face already carries the elements readMesh()
        // copies.
        face = CMeshGeomFactory::getInstance()->getMeshSurface(faceId, 0, 0);
        ASSERT_NE(face, nullptr);
        readMesh();
    }

    void TearDown() override
    {
        // The registered access is a member of the fixture, or of a derived one, so it is
        // unregistered before the members are destroyed.
        TYX::CaeQor::MeshDriverQOR::PolyContainerAccessInit(nullptr);
        DestroyMeshDriver();
    }

    // Corner ids are kept in element order, because patchBorder() pairs neighbours in the list.
    // They are appended, so a second call would double each list.
    void readMesh()
    {
        auto* geometry = dynamic_cast<IMeshGeometry*>(face);
        ASSERT_NE(geometry, nullptr);
        for (IElement* element : *geometry->getElementList()) {
            std::vector<INode*> corners(static_cast<size_t>(element->queryNumKeyNodes()), nullptr);
            element->queryKeyNodes(corners.data());
            std::vector<int>& ids = elements[element->queryId()];
            for (INode* node : corners) {
                ids.push_back(node->queryId());
                xy[node->queryId()] = {node->queryCoordinates()[0], node->queryCoordinates()[1]};
            }
        }
    }

    // The elements whose corners all lie within radius of (cx, cy), all
    // three in the plate's own units (before its scale).
    std::set<int> elementsWithin(double cx, double cy, double radius) const
    {
        // Tests can use the same numbers at each scale: (2, 7.5) with radius 1.6 becomes (20000,
        // 75000) with radius 16000 at scale 1e4.
        cx *= scale;
        cy *= scale;
        radius *= scale;
        std::set<int> out;
        for (const auto& [id, ids] : elements) {
            bool inside = true;
            for (int node : ids)
                inside = inside && std::hypot(xy.at(node)[0] - cx, xy.at(node)[1] - cy) <= radius;
            if (inside)
                out.insert(id);
        }
        return out;
    }

    // Keeps the set in patch as well as giving it to the host, since patchBorder() works from
    // patch; the two must name the same elements.
    void namePatch(const std::set<int>& chosen)
    {
        patch = chosen;
        qorhost::ReferencePatchElements labels;
        labels.labels[faceId] = std::vector<int>(chosen.begin(), chosen.end());
        labels.install(host);
    }

    // The host hands the face's edges back as frozen meshes: their node
    // chains as they are now, linear elements.
    void freezeEdges()
    {
        for (IMeshEdge* edge : faceEdges()) {
            std::vector<INode*> chain(static_cast<size_t>(edge->queryNumNodes()), nullptr);
            // queryNumNodes() sizes the buffer and the count getNodes() returns trims it, so no
            // unfilled null entry is followed below.
            chain.resize(static_cast<size_t>(edge->getNodes(chain.data())));
            qorhost::HostFrozenEdge frozen;
            for (INode* node : chain) {
                frozen.nodeIds.push_back(node->queryId());
                frozen.xyz.push_back(node->queryCoordinates());
            }
            // Keyed by the edge's application id, not its queryId().
            frozenEdges.edges[edge->queryAppId()] = frozen;
            edge->setFrozen();
        }
        frozenEdges.install(host);
    }

    std::vector<IMeshEdge*> faceEdges() const
    {
        std::vector<IMeshEdge*> out(static_cast<size_t>(face->queryNumEdges()), nullptr);
        out.resize(static_cast<size_t>(face->getEdges(out.data())));
        return out;
    }

    // The split points of the patch, then its virtual faces.
    int build()
    {
        // The split points are collected first because the virtual face step takes them as input.
        // A failure there is recorded but does not stop the second step, whose code is the one
        // returned.
        qorSurfaceLocalPatchMesher* mesher = qorSurfaceLocalPatchMesher::getInstance();
        EXPECT_EQ(mesher->collectTheSplitPoints(1, &face, splitPoints), 0);
        return mesher->buildPatchVirtualFaces(1, &face, splitPoints);
    }

    std::vector<IMeshFace*> virtualFaces() const
    {
        std::vector<IMeshFace*> out(static_cast<size_t>(face->queryNumVirtualFaces()), nullptr);
        out.resize(static_cast<size_t>(face->getVirtualFaces(out.data())));
        return out;
    }

    static std::vector<IMeshLoop*> loopsOf(IMeshFace* virtualFace)
    {
        std::vector<IMeshLoop*> out(static_cast<size_t>(virtualFace->queryNumLoops()), nullptr);
        out.resize(static_cast<size_t>(virtualFace->getLoops(out.data())));
        return out;
    }

    // Turns each chain into loop direction, so callers need not look at the sense: an edge with
    // nodes 4, 7, 9 and sense -1 gives 9, 7, 4.
    static std::vector<LoopEntry> entriesOf(IMeshLoop* loop)
    {
        const int n = loop->queryNumEdges();
        std::vector<IMeshEdge*> edges(static_cast<size_t>(n), nullptr);
        std::vector<int> senses(static_cast<size_t>(n), 0);
        loop->getEdgesAndSenses(edges.data(), senses.data());
        std::vector<LoopEntry> out;
        for (int i = 0; i < n; ++i) {
            LoopEntry entry{edges[i], senses[i], {}};
            std::vector<INode*> chain(static_cast<size_t>(edges[i]->queryNumNodes()), nullptr);
            chain.resize(static_cast<size_t>(edges[i]->getNodes(chain.data())));
            // A missing node becomes -1, so it shows up in the later node checks instead of being
            // followed as a null pointer.
            for (INode* node : chain)
                entry.nodes.push_back(node ? node->queryId() : -1);
            if (senses[i] < 0)
                std::reverse(entry.nodes.begin(), entry.nodes.end());
            out.push_back(entry);
        }
        return out;
    }

    // The border segments of the patch (element edges of one patch element)
    // with that element.
    std::map<Segment, int> patchBorder() const
    {
        // Counts the patch elements on each segment. With triangles (10, 11, 12) and (11, 13, 12),
        // segment 11-12 has two users and is inside the patch; the other four have one and form
        // the border.
        std::map<Segment, std::vector<int>> uses;
        for (int e : patch) {
            const std::vector<int>& ids = elements.at(e);
            for (size_t k = 0; k < ids.size(); ++k)
                uses[segmentOf(ids[k], ids[(k + 1) % ids.size()])].push_back(e);
        }
        std::map<Segment, int> out;
        for (const auto& [segment, users] : uses)
            if (users.size() == 1)
                out[segment] = users.front();
        return out;
    }

    // Entries join end to start round the loop, every step of an entry is a
    // patch border segment with its patch element on the left, and every
    // border segment of the loops is walked once.
    void expectLoopsFollowTheBorder(const std::vector<std::vector<LoopEntry>>& loops) const
    {
        const std::map<Segment, int> border = patchBorder();
        std::multiset<Segment> walked;
        for (const std::vector<LoopEntry>& entries : loops) {
            ASSERT_FALSE(entries.empty());
            for (size_t k = 0; k < entries.size(); ++k) {
                const LoopEntry& here = entries[k];
                // Wraps round to the first entry, so a loop of one entry is compared with itself
                // and must be closed.
                const LoopEntry& next = entries[(k + 1) % entries.size()];
                EXPECT_EQ(here.edge->queryLastVertex(here.sense), next.edge->queryFirstVertex(next.sense))
                    << "entry " << k;
                ASSERT_GE(here.nodes.size(), 2u);
                EXPECT_EQ(here.nodes.back(), next.nodes.front()) << "entry " << k;
                for (size_t i = 0; i + 1 < here.nodes.size(); ++i) {
                    const int a = here.nodes[i], b = here.nodes[i + 1];
                    walked.insert(segmentOf(a, b));
                    auto it = border.find(segmentOf(a, b));
                    ASSERT_NE(it, border.end()) << a << "-" << b << " is no border segment";
                    // The centroid of the border element, used as a point certain to lie inside
                    // it.
                    std::array<double, 2> c{0.0, 0.0};
                    for (int id : elements.at(it->second)) {
                        c[0] += xy.at(id)[0] / static_cast<double>(elements.at(it->second).size());
                        c[1] += xy.at(id)[1] / static_cast<double>(elements.at(it->second).size());
                    }
                    const auto& p = xy.at(a);
                    const auto& q = xy.at(b);
                    // Cross product of the step with the way to the centroid, positive when that
                    // lies on the left. From (0, 0) to (1, 0) with centroid (0.5, 0.25) it is
                    // 0.25; walked the other way it is -0.25. Only the sign counts, so no
                    // tolerance has to follow the scale.
                    EXPECT_GT((q[0] - p[0]) * (c[1] - p[1]) - (q[1] - p[1]) * (c[0] - p[0]), 0.0)
                        << a << "->" << b << " has its element on the right";
                }
            }
        }
        // The multiset keeps repeats, so a segment walked twice shows here and in the count below,
        // as does one left out.
        EXPECT_EQ(walked.size(), border.size());
        for (const auto& [segment, element] : border)
            EXPECT_EQ(walked.count(segment), 1u) << segment.first << "-" << segment.second;
    }

    std::vector<std::vector<LoopEntry>> entriesOfFace(IMeshFace* virtualFace) const
    {
        std::vector<std::vector<LoopEntry>> out;
        for (IMeshLoop* loop : loopsOf(virtualFace))
            out.push_back(entriesOf(loop));
        return out;
    }

    int fatalCount(int code) const
    {
        return static_cast<int>(std::count_if(host.errorHandler.fatalErrors.begin(),
                                              host.errorHandler.fatalErrors.end(),
                                              [code](const auto& r) { return r.code == code; }));
    }

    // Read during SetUp() and by elementsWithin(); changing it after set-up would no longer match
    // the mesh.
    double scale = 1.0;
    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshOptions options;
    qorhost::ReferenceFrozenEdges frozenEdges;
    TYX::CaeQor::MeshGeomSupportServices services{};
    TYX::CaeQor::MeshDriverQOR* driver = nullptr;
    // Registered by address in SetUp(), so it must stay alive until TearDown() unregisters it.
    TYX::PolyContainer::EigenPolyContainerAccess container;
    int faceId = 0;
    IMeshFace* face = nullptr;
    std::map<int, std::vector<int>> elements;
    std::map<int, std::array<double, 2>> xy;
    // The patch as the checks see it; a test that installs labels itself must set this too.
    std::set<int> patch;
    // Filled by build(); stays empty when a test calls the virtual face step directly.
    qorSurfaceLocalPatchMesher::SplitPointSet splitPoints;
};

}  // namespace patchboundary

#endif
