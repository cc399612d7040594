// Triangle meshes on planar reference faces for the failing-angle search and
// the long-edge and swap passes; report channel 1 is captured and the host's
// triangle-angle and maximum-size options are set per test.
#ifndef QOR_TEST_FACE_ANGLES_FIXTURE_H
#define QOR_TEST_FACE_ANGLES_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "CFemFactory.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshFace.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "TriangleMeshTestBase.h"
#include "mutAngles.h"
#include "qorOptionCache.h"

class FaceAnglesTest : public ReportCaptureTest<TriangleMeshTestBase> {
protected:
    void TearDown() override
    {
        ReportCaptureTest::TearDown();
        CFemFactory::deleteInstance();
    }

    // Negative values leave the option off.  The cached answers of an
    // earlier case of a table are dropped first.
    void setAngleLimits(double minimum, double maximum)
    {
        qorOptionCache::resetQualityThresholds();
        host.meshOptions.on_queryMinTriAngleThreshold = [minimum](double* v) {
            *v = minimum;
            return minimum >= 0.0;
        };
        host.meshOptions.on_queryMaxTriAngleThreshold = [maximum](double* v) {
            *v = maximum;
            return maximum >= 0.0;
        };
    }
    void setMaxElementSize(int on, double size)
    {
        host.meshOptions.on_queryUseMaxElementSize = [on] { return on; };
        host.meshOptions.on_queryMaxElementSize = [size] { return size; };
    }

    // What channel 1 received after the banner it opens with.
    std::string logged()
    {
        const std::string text = channel1();
        const std::string rule = "===========================================================\n";
        const size_t at = text.rfind(rule);
        return at == std::string::npos ? text : text.substr(at + rule.size());
    }

    // The three corner angles of the triangle over the built nodes (by index).
    std::array<double, 3> anglesOf(int a, int b, int c)
    {
        double p[3][3];
        node(a)->queryCoordinates(p[0]);
        node(b)->queryCoordinates(p[1]);
        node(c)->queryCoordinates(p[2]);
        std::array<double, 3> angles{};
        mutTriangleMinAngle(3, p[0], p[1], p[2], angles.data());
        return angles;
    }

    IMeshFace* onlyFace() { return face(mesh.model.faces().front().id); }
    std::vector<IElement*> elementsOf(IMeshFace* f)
    {
        std::vector<IElement*> out;
        f->getElementVector(out);
        return out;
    }

    // The node-index pairs of a set of element edges, each pair ascending,
    // the list sorted.
    std::vector<std::array<int, 2>> pairsOf(const ElementEdgeIdSet& edges)
    {
        std::vector<std::array<int, 2>> pairs;
        for (IElementEdge* e : edges) {
            INode* ends[2] = {};
            e->getEndNodes(ends);
            std::array<int, 2> p{indexOf(ends[0]), indexOf(ends[1])};
            std::sort(p.begin(), p.end());
            pairs.push_back(p);
        }
        std::sort(pairs.begin(), pairs.end());
        return pairs;
    }
    std::vector<int> indicesOf(const NodeIdSet& set)
    {
        std::vector<int> out;
        for (INode* n : set)
            out.push_back(indexOf(n));
        std::sort(out.begin(), out.end());
        return out;
    }
    int indexOf(const INode* n)
    {
        const auto it = std::find(nodes.begin(), nodes.end(), n);
        return it == nodes.end() ? -1 : static_cast<int>(it - nodes.begin());
    }
};

#endif
