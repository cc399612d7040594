/*
 * Runs the smoother on a mesh file and reports its failure counts. RunVTKTestCase derives the file
 * name, reads the mesh in two calls, lets RunnerFixedNodesAndSlideMap sort the nodes into fixed,
 * sliding and free ones, and passes everything to OptimisationSmoother. The mesh lives in local
 * arrays, so only the result, the two counts and whatever the smoother does to the objective reach
 * the caller.
 */
#include "OptSmoothTestRunner.h"

#include "OptSmoothSmoother.h"
#include "QuadPatch_VTKReader.h"
#include "mutVectorHelpers.h"

namespace OptSmooth {

namespace {
constexpr double kTol52 = 2.220446049250313e-16;  // 2^-52
}

// For example, "run/part.inp" gives "run/part.vtk", and "mesh.v2/part" gives "mesh.v2/part.vtk"
// because its dot belongs to the directory.
std::string VTKFileName(const std::string& path)
{
    const size_t dot = path.rfind('.');
    const size_t slash = path.find_last_of("/\\");
    // Only a dot inside the file name starts its extension.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return path + ".vtk";
    return path.substr(0, dot) + ".vtk";
}

void RunnerFixedNodesAndSlideMap(const std::vector<Point>& nodes, const std::vector<Element>& elements, bool slide,
                                 std::vector<uint64_t>& fixedNodes, SlideMap& slideMap)
{
    fixedNodes.clear();
    slideMap.clear();
    const uint64_t n = nodes.size();
    const auto n2n = CaeUtils::buildNodeToNodeAdjacency(n, elements);
    const auto n2e = CaeUtils::buildNodeToElementAdjacency(n, elements);
    std::vector<uint64_t> boundary, interior;
    for (uint64_t i = 0; i < n; ++i) {
        // An unequal number of neighbours and elements marks the border, the same test
        // SmoothFreeNodes applies.
        const size_t ne = i < n2e.size() ? n2e[i].size() : 0;
        (n2n[i].size() != ne ? boundary : interior).push_back(i);
    }
    if (!slide) {
        fixedNodes = boundary;
        return;
    }
    static const std::vector<uint64_t> kNoElements;
    bool closed = false;
    std::vector<uint64_t> ringNodes, ringElements, all;
    for (uint64_t x : boundary) {
        const std::vector<uint64_t>& list = x < n2e.size() ? n2e[x] : kNoElements;
        if (!CaeUtils::buildNodeOneRing(x, list, elements, closed, ringNodes, ringElements, &all) || closed ||
            ringNodes.empty()) {
            // No single open fan: the node cannot slide.
            fixedNodes.push_back(x);
            continue;
        }
        // The ring of an open fan starts and ends at the node's two neighbours along the border.
        const uint64_t a = ringNodes.front(), b = ringNodes.back();
        double u[3], w[3];
        for (int d = 0; d < 3; ++d) {
            u[d] = nodes[x][d] - nodes[a][d];
            w[d] = nodes[b][d] - nodes[x][d];
        }
        const bool degenerate =
            mutNormalizeWithTolerance(u, kTol52) == 0.0 || mutNormalizeWithTolerance(w, kTol52) == 0.0;
        // u arrives at the node and w leaves it, so the dot product is the cosine of the turn: 1
        // on a straight border, 0 at a right-angled corner. Turns beyond about 80 degrees are
        // fixed, which preserves the corners of the outline.
        if (degenerate || u[0] * w[0] + u[1] * w[1] + u[2] * w[2] < 0.17)
            fixedNodes.push_back(x);
        else
            slideMap[x] = {a, b};
    }
    fixedNodes.insert(fixedNodes.end(), interior.begin(), interior.end());
}

bool RunVTKTestCase(const std::string& path, Objective& objective, const std::vector<GeometryLimit>& geometryLimits,
                    const std::vector<QualityBound>& constraintBounds,
                    const std::vector<QualityBound>& targetBounds, bool slide, bool orient, bool normalise,
                    uint64_t maxIterations, uint64_t& initialFailing, uint64_t& finalFailing)
{
    const std::string name = VTKFileName(path);
    uint64_t nodeCount = 0, elementCount = 0;
    // The first call fetches the counts alone, so that the arrays can be sized before the second
    // call fills them.
    if (!QuadPatch::ReadVTKMesh(name.c_str(), 4, 3, &nodeCount, &elementCount, nullptr, nullptr)) return false;
    // Leaving here on an empty mesh also keeps front() below from being called on an empty vector.
    if (nodeCount == 0 || elementCount == 0) return false;
    std::vector<Point> nodes(nodeCount, Point{0, 0, 0});
    std::vector<Element> elements(elementCount, Element{0, 0, 0, 0});
    if (!QuadPatch::ReadVTKMesh("", 4, 3, nullptr, nullptr, nodes.front().data(), elements.front().data()))
        return false;

    std::vector<uint64_t> fixedNodes;
    SlideMap slideMap;
    RunnerFixedNodesAndSlideMap(nodes, elements, slide, fixedNodes, slideMap);
    return OptimisationSmoother(nodes, elements, fixedNodes, objective, geometryLimits, constraintBounds,
                                targetBounds, slideMap, orient, normalise, maxIterations, initialFailing,
                                finalFailing);
}

}  // namespace OptSmooth
