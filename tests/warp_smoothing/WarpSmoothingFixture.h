// Flat meshes for the warp smoother and the trial-position guards: node and
// element records, the smoothing tables built from them, and the host's
// options (minimum element length, element size measure, angle limits).
// Report channel 1 is captured; the host's element support is removed unless
// a test installs its own warp answer.
#ifndef WARP_SMOOTHING_FIXTURE_H
#define WARP_SMOOTHING_FIXTURE_H

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "ReportCaptureTestBase.h"
#include "qorServices.h"
#include "qorShellMetrics.h"
#include "qorSmoothStore.h"
#include "qorWarpSmoothing.h"

namespace warp_test {

using Point = std::array<double, 3>;

struct Mesh {
    std::vector<SmoothNodeRecord> nodes;
    std::vector<SmoothElementRecord> elements;

    int addNode(double x, double y, double z, int kind = 0)
    {
        SmoothNodeRecord r;
        r.id = static_cast<int>(nodes.size()) + 1;
        r.kind = kind;
        r.x = x;
        r.y = y;
        r.z = z;
        nodes.push_back(r);
        return r.id;
    }
    // Element ids count from 1 in the order added.
    int addElement(std::vector<int> ids)
    {
        SmoothElementRecord r;
        r.id = static_cast<int>(elements.size()) + 1;
        r.count = static_cast<int>(ids.size());
        for (size_t k = 0; k < ids.size() && k < 4; ++k)
            r.nodes[k] = ids[k];
        elements.push_back(r);
        return r.id;
    }
    const SmoothNodeRecord& node(int id) const { return nodes.at(static_cast<size_t>(id - 1)); }
    SmoothNodeRecord& node(int id) { return nodes.at(static_cast<size_t>(id - 1)); }
};

// Unit grid of side x side quadrilaterals (counter-clockwise); node (i, j)
// has id j (side + 1) + i + 1, boundary nodes get boundaryKind.
inline Mesh unitGrid(int side, int boundaryKind = 0)
{
    Mesh m;
    for (int j = 0; j <= side; ++j)
        for (int i = 0; i <= side; ++i) {
            const bool boundary = i == 0 || j == 0 || i == side || j == side;
            m.addNode(i, j, 0.0, boundary ? boundaryKind : 0);
        }
    auto at = [side](int i, int j) { return j * (side + 1) + i + 1; };
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i)
            m.addElement({at(i, j), at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
    return m;
}

inline Point pointOf(const SmoothNodeRecord& r)
{
    return {r.x, r.y, r.z};
}

inline double distance(const Point& a, const Point& b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Warp ratio of a quadrilateral of the mesh (0 for a triangle).
inline double warpOf(const std::vector<SmoothNodeRecord>& nodes, const SmoothElementRecord& e)
{
    if (e.count != 4)
        return 0.0;
    double xyz[12];
    for (int k = 0; k < 4; ++k) {
        const SmoothNodeRecord& r = nodes.at(static_cast<size_t>(e.nodes[k] - 1));
        xyz[3 * k] = r.x;
        xyz[3 * k + 1] = r.y;
        xyz[3 * k + 2] = r.z;
    }
    double w = 0.0;
    quadWarpRatio(5, xyz, &w);
    return w;
}

inline double largestWarp(const std::vector<SmoothNodeRecord>& nodes, const std::vector<SmoothElementRecord>& elements)
{
    double w = 0.0;
    for (const SmoothElementRecord& e : elements)
        w = std::fmax(w, warpOf(nodes, e));
    return w;
}

class WarpSmoothingTest : public ReportCaptureTestBase {
protected:
    void SetUp() override
    {
        ReportCaptureTestBase::SetUp();
        qorServices::get()->pzElementSupport = nullptr;
        setMinimumLength(0.0);
    }

    // The host's minimum element length for quad meshing.
    void setMinimumLength(double mel)
    {
        host.meshOptions.on_queryFeatureAbstraction = [] { return 1; };
        host.meshOptions.on_queryTargetMELForQuadMeshing = [mel] { return mel; };
    }
    void setSizeMeasure(int mode)
    {
        host.meshOptions.on_queryElementSizeMeasure = [mode] { return mode; };
    }
    // Enabled angle thresholds: triangle minimum and maximum, quadrilateral
    // minimum and maximum.
    void setAngleLimits(double minTri, double maxTri, double minQuad, double maxQuad)
    {
        auto answer = [](double v) {
            return [v](double* out) {
                if (out)
                    *out = v;
                return true;
            };
        };
        host.meshOptions.on_queryMinTriAngleThreshold = answer(minTri);
        host.meshOptions.on_queryMaxTriAngleThreshold = answer(maxTri);
        host.meshOptions.on_queryMinQuadAngleThreshold = answer(minQuad);
        host.meshOptions.on_queryMaxQuadAngleThreshold = answer(maxQuad);
    }
    // An element support whose quality query answers this warp.
    void installWarpAnswer(double warp)
    {
        host.element.on_queryElementQuality = [warp](const double*, double* w, double*, double*, double*, bool) {
            *w = warp;
            return true;
        };
        qorServices::get()->pzElementSupport = &host.element;
    }

    // The smoothing tables of a mesh (node kinds as given).
    void store(const Mesh& m)
    {
        std::vector<int> ids, kinds, eids, counts, enodes;
        std::vector<double> x, y, z;
        for (const SmoothNodeRecord& r : m.nodes) {
            ids.push_back(r.id);
            kinds.push_back(r.kind);
            x.push_back(r.x);
            y.push_back(r.y);
            z.push_back(r.z);
        }
        for (const SmoothElementRecord& e : m.elements) {
            eids.push_back(e.id);
            counts.push_back(e.count);
            for (int k = 0; k < 4; ++k)
                enodes.push_back(k < e.count ? e.nodes[k] : 0);
        }
        ASSERT_EQ(vs_store::vs_StoreNodes(static_cast<int>(ids.size()), ids.data(), kinds.data(), x.data(), y.data(),
                                          z.data(), nodeMap),
                  0);
        int mix = 0;
        ASSERT_EQ(vs_store::vs_StoreElements(static_cast<int>(eids.size()), eids.data(), counts.data(),
                                             enodes.data(), nodeMap, elementMap, &mix),
                  0);
    }
    nodesmooth* record(int id) { return nodeMap.at(id).get(); }
    const ElementRecord& element(int id) { return elementMap.at(id); }

    // Corner records of a stored element and their current positions (the
    // saved positions of a guard call).
    void cornersOf(int elementId, nodesmooth* corners[4], double positions[4][3])
    {
        const ElementRecord& e = element(elementId);
        for (int k = 0; k < e.count; ++k) {
            corners[k] = record(e.nodes[k]);
            corners[k]->getPosition(positions[k]);
        }
    }

    // What channel 1 received after the banner its first opening writes.
    std::string report()
    {
        const std::string text = channel1();
        const size_t at = text.find("=======================================================================\n");
        return at == std::string::npos ? std::string() : text.substr(at);
    }
    static int countOf(const std::string& text, const std::string& part)
    {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++n;
        return n;
    }
    // The integer after a report label, -1 when the label is missing.
    static int countAfter(const std::string& text, const std::string& label)
    {
        const size_t at = text.find(label);
        if (at == std::string::npos)
            return -1;
        return std::stoi(text.substr(at + label.size()));
    }

    SmoothNodeMap nodeMap;
    SmoothElementMap elementMap;
};

}  // namespace warp_test

#endif
