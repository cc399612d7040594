// A sampler whose neighbouring steps are recorded (and answer a set code)
// instead of run, so that the sampler's own order and rules show.
#ifndef QOR_SURF_SAMPLER_TEST_SUPPORT_H
#define QOR_SURF_SAMPLER_TEST_SUPPORT_H

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "qorSurfaceSampler.h"

class TestSampler : public qorSurfaceSampler {
public:
    using qorSurfaceSampler::chooseSampleGenerator;

    std::vector<std::string> steps;
    std::map<std::string, int> codes;
    std::vector<IMeshFace*> sampled;
    std::function<void(IMeshFace*)> onGenerate;
    // generateMesh runs the sampler's own operation instead of recording.
    bool useBaseGenerateMesh = false;
    // The face's edge sizes at each frozen-loop check (one per repair
    // attempt), and that check's answer.
    std::vector<std::vector<double>> sizesAtCheck;
    int collapseAnswer = 0;

    int moveSeamFacesFirst(int, IMeshFace**) override { return step("seams"); }
    int assignVertexSizes(int, IMeshFace**) override { return step("vertexSizes"); }
    int limitEdgeSizesByFaces(int, IMeshFace**) override { return step("limitEdges"); }
    int synchronizeGrading(int, IMeshFace**) override { return step("grading"); }
    int discretizeFaceBoundaries(int, IMeshFace**) override { return step("boundaries"); }
    int modifyBoundaryDiscretizationForParity(int, IMeshFace**) override { return step("parity"); }
    int checkHostFlaggedEdges(int, IMeshFace**) override { return step("hostEdges"); }
    int generateMesh(IMeshFace* face) override
    {
        if (useBaseGenerateMesh)
            return qorSurfaceSampler::generateMesh(face);
        sampled.push_back(face);
        if (onGenerate)
            onGenerate(face);
        return 0;
    }
    int checkFrozenLoopCollapse(IMeshFace* face) override
    {
        std::vector<IMeshEdge*> edges;
        face->getEdgeVector(edges);
        std::vector<double> sizes;
        for (IMeshEdge* edge : edges)
            sizes.push_back(edge->queryElementSize());
        sizesAtCheck.push_back(sizes);
        return collapseAnswer;
    }

private:
    int step(const std::string& name)
    {
        steps.push_back(name);
        auto it = codes.find(name);
        return it != codes.end() ? it->second : 0;
    }
};

#endif
