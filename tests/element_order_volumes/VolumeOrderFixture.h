// Second-order volumes over the reference host: a box (or cylinder) whose
// skin is meshed with triangles and whose inside is filled with linear
// tetrahedra by the tetrahedral mesher, ready for the element-order passes,
// and the checks of a ten-node tetrahedral mesh.
#ifndef QOR_TEST_VOLUME_ORDER_FIXTURE_H
#define QOR_TEST_VOLUME_ORDER_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "IElement.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "IqorTetMesher.h"
#include "ReferenceMeshOptions.h"
#include "ReportCaptureTestBase.h"
#include "qorBoundaryLayerMesher.h"
#include "qorHybridHexMesher.h"
#include "qorMeshToolFactory.h"
#include "qorSurfaceMesherAdaptor.h"
#include "qorVolumeMesherOptions.h"

// Corner positions of the six element edges of a ten-node tetrahedron and
// the position of each edge's mid-node.
struct TetEdgeSlot {
    int first;
    int second;
    int mid;
};
inline constexpr std::array<TetEdgeSlot, 6> kTet10Edges = {
    {{0, 2, 1}, {2, 4, 3}, {4, 0, 5}, {0, 9, 6}, {2, 9, 7}, {4, 9, 8}}};
inline constexpr std::array<int, 4> kTet10Corners = {0, 2, 4, 9};

using NodeIdPair = std::pair<int, int>;

inline NodeIdPair edgeKey(const INode* a, const INode* b)
{
    const int x = a->queryId();
    const int y = b->queryId();
    return x < y ? NodeIdPair(x, y) : NodeIdPair(y, x);
}

// What a ten-node tetrahedral mesh looks like against its linear corners.
struct QuadraticTetSummary {
    int tets = 0;
    int quadratic = 0;           // tetrahedra with 10 nodes and order 2
    int cornersKept = 0;         // tetrahedra whose corners are the linear ones
    int midNodesOffMidPoint = 0; // mid-nodes farther than 1e-9 (relative) from their edge's mid-point
    int sharedMidNodeConflicts = 0;  // element edges whose tetrahedra name different mid-nodes
    int distinctNodes = 0;
    int uniqueEdges = 0;
    int distinctCorners = 0;
    std::map<NodeIdPair, INode*> midNodeOfEdge;
};

class VolumeOrderTest : public ReportCaptureTestBase {
public:
    static std::vector<IElement*> elementsOf(IMeshVolume* volume)
    {
        std::vector<IElement*> elements(static_cast<size_t>(volume->queryNumElements()));
        elements.resize(static_cast<size_t>(volume->getElements(elements.data())));
        return elements;
    }

protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorVolumeMesherOptions::resetOverrides();
    }
    void TearDown() override
    {
        qorBoundaryLayerMesher::releaseInstance();
        qorHybridHexMesher::deleteInstance();
        ReportCaptureTestBase::TearDown();
        qorVolumeMesherOptions::resetOverrides();
    }

    // Installs the model, meshes all its faces with triangles of the size
    // (faces of the given order: second-order faces as the skin of a volume
    // request, still linear) and fills its first volume with linear
    // tetrahedra.  The volume answers element order 1 until the test says
    // otherwise.
    IMeshVolume* meshedVolume(qorhost::ReferenceGeometry geometry, double size, int faceOrder = 1,
                              int mesherOption = 5, int optionFlags = 0x2)
    {
        use(std::move(geometry));
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 3;
        options.mesherOption = mesherOption;
        options.optionFlags = optionFlags;
        options.defaultFaceSize = size;
        options.faceElementOrder = faceOrder;
        options.install(host);
        if (faceOrder > 1) {
            // The skin of a volume request: second-order faces keep the map
            // their mid-nodes are placed on, and get them later.
            const int volumeId = model.volumes().front().id;
            setMeshingMode(4);
            EXPECT_EQ(qorSurfaceMesherAdaptor::meshVolumeSkin(1, &volumeId), 0);
        } else {
            std::vector<int> ids;
            for (const auto& face : model.faces())
                ids.push_back(face.id);
            EXPECT_EQ(qorSurfaceMesherAdaptor::meshFaces(static_cast<int>(ids.size()), ids.data()), 0);
        }
        IMeshVolume* volume = factory().getMeshVolume(model.volumes().front().id, 0);
        EXPECT_NE(volume, nullptr);
        if (volume == nullptr)
            return nullptr;
        IMeshVolume* list[] = {volume};
        EXPECT_EQ(qorMeshToolFactory::getInstance()->getTetMesher(0)->mesh(1, list), 0);
        EXPECT_GT(volume->queryNumElements(), 0);
        host.debug.progressTexts.clear();
        return volume;
    }

    IMeshVolume* meshedBox(double size = 1.0) { return meshedVolume(qorhost::ReferenceGeometry::boxVolume(), size); }

    // The volume answers this element order (the host's answer is kept once
    // positive, so it is set before the first question).
    void setVolumeOrder(int order)
    {
        host.meshVolume.on_queryElementOrder = [order](int) { return order; };
    }
    // The volume's six mid-node settings and its placement option.
    void setVolumeMidnodeSettings(int jacobian, double limit, int deviation, double value, int eplr, double tolerance,
                                  int option = 0)
    {
        host.meshVolume.on_queryVolumeRecord = [=](int, int* a, double* b, int* c, double* d, int* e, double* f) {
            *a = jacobian;
            *b = limit;
            *c = deviation;
            *d = value;
            *e = eplr;
            *f = tolerance;
            return 0;
        };
        host.meshVolume.on_queryVolumeSettingD = [option](int) { return option; };
    }

    // The corners of every (linear) tetrahedron, by element.
    static std::map<IElement*, std::array<INode*, 4>> cornersOf(IMeshVolume* volume)
    {
        std::map<IElement*, std::array<INode*, 4>> corners;
        for (IElement* tet : elementsOf(volume)) {
            std::array<INode*, 4>& c = corners[tet];
            INode* nodes[20] = {};
            tet->queryNodes(nodes);
            if (tet->queryOrder() > 1)
                for (int k = 0; k < 4; ++k)
                    c[static_cast<size_t>(k)] = nodes[kTet10Corners[static_cast<size_t>(k)]];
            else
                std::copy(nodes, nodes + 4, c.begin());
        }
        return corners;
    }

    static QuadraticTetSummary summarise(const std::map<IElement*, std::array<INode*, 4>>& linear)
    {
        QuadraticTetSummary s;
        std::set<INode*> nodes;
        std::set<INode*> corners;
        std::set<NodeIdPair> edges;
        for (const auto& [tet, c] : linear) {
            ++s.tets;
            for (INode* corner : c)
                corners.insert(corner);
            static constexpr int kPairs[6][2] = {{0, 1}, {1, 2}, {2, 0}, {0, 3}, {1, 3}, {2, 3}};
            for (const auto& p : kPairs)
                edges.insert(edgeKey(c[static_cast<size_t>(p[0])], c[static_cast<size_t>(p[1])]));
            if (tet->queryNumNodes() != 10 || tet->queryOrder() != 2)
                continue;
            ++s.quadratic;
            INode* n[20] = {};
            tet->queryNodes(n);
            bool kept = true;
            for (int k = 0; k < 4; ++k)
                kept = kept && n[kTet10Corners[static_cast<size_t>(k)]] == c[static_cast<size_t>(k)];
            s.cornersKept += kept ? 1 : 0;
            for (int k = 0; k < 10; ++k)
                nodes.insert(n[k]);
            for (const TetEdgeSlot& slot : kTet10Edges) {
                INode* a = n[slot.first];
                INode* b = n[slot.second];
                INode* m = n[slot.mid];
                if (m == nullptr) {
                    ++s.midNodesOffMidPoint;
                    continue;
                }
                const auto pa = a->queryCoordinates();
                const auto pb = b->queryCoordinates();
                const auto pm = m->queryCoordinates();
                double length = 0.0;
                double off = 0.0;
                for (int i = 0; i < 3; ++i) {
                    length = std::max(length, std::abs(pb[i] - pa[i]));
                    off = std::max(off, std::abs(pm[i] - 0.5 * (pa[i] + pb[i])));
                }
                if (off > 1e-9 * std::max(length, 1e-300))
                    ++s.midNodesOffMidPoint;
                const auto [it, inserted] = s.midNodeOfEdge.emplace(edgeKey(a, b), m);
                if (!inserted && it->second != m)
                    ++s.sharedMidNodeConflicts;
            }
        }
        s.distinctNodes = static_cast<int>(nodes.size());
        s.uniqueEdges = static_cast<int>(edges.size());
        s.distinctCorners = static_cast<int>(corners.size());
        return s;
    }
};

#endif
