// Test doubles of the sampler rule tests: a sampler that can be made
// directly and whose face rediscretisation only counts, and a planar
// generator that records the loops handed to it.
#ifndef QOR_SAMPLER_TEST_SUPPORT_H
#define QOR_SAMPLER_TEST_SUPPORT_H

#include <vector>

#include "INode.h"
#include "RecordingGenerator.h"
#include "qorSurfaceSampler.h"

// The sampler, made without the tool factory.  Rediscretising a face only
// records the face: the boundary discretisation is tested with its own
// operation.
class TestSampler : public qorSurfaceSampler {
public:
    TestSampler() = default;
    int discretizeBoundary(IMeshFace* face) override
    {
        rediscretised.push_back(face);
        return 0;
    }
    std::vector<IMeshFace*> rediscretised;
};

struct RecordedLoop {
    std::vector<INode*> nodes;
    std::vector<double> u, v, sizes;
    int entityId = 0;
    double signedArea() const
    {
        double area = 0.0;
        for (size_t i = 0; i < u.size(); ++i) {
            const size_t j = (i + 1) % u.size();
            area += u[i] * v[j] - u[j] * v[i];
        }
        return 0.5 * area;
    }
};

// Records the element size, the announced inner-loop count and copies of
// the loops as handed in; generates nothing.
class LoopRecorder : public qorhost::RecordingGenerator {
public:
    int setElementShape(int shape, const double* size) override
    {
        elementShape = shape;
        elementSize = size != nullptr ? *size : -1.0;
        return 0;
    }
    int setNumInnerLoops(int n) override
    {
        innerLoopsAnnounced = n;
        return 0;
    }
    int setOuterLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, unsigned char slaved,
                     unsigned char, int) override
    {
        record(n, nodes, u, v, sizes, 0);
        outerSlaved = slaved;
        return 0;
    }
    int addInnerLoop(int n, INode* const* nodes, double* u, double* v, double* sizes, int entityId, int,
                     unsigned char, unsigned char, unsigned char) override
    {
        record(n, nodes, u, v, sizes, entityId);
        return 0;
    }
    void setQualityMode(int mode) override { qualityMode = mode; }
    int setSizeFunction(SizeCallback function) override
    {
        sizeFunction = function;
        return 0;
    }
    int setTriangleAllowedAndSizeMode(unsigned char quad, unsigned char sizeMode) override
    {
        quadFlag = quad;
        sizeMapFlag = sizeMode;
        return 0;
    }
    GeneratorNodeMap* queryNodeMap() override { return &nodeMap; }

    std::vector<RecordedLoop> loops;
    int elementShape = 0;
    double elementSize = -1.0;
    int innerLoopsAnnounced = -1;
    int outerSlaved = -1;
    int qualityMode = -1;
    SizeCallback sizeFunction = nullptr;
    int quadFlag = -1;
    int sizeMapFlag = -1;
    GeneratorNodeMap nodeMap;

private:
    void record(int n, INode* const* nodes, const double* u, const double* v, const double* sizes, int entityId)
    {
        RecordedLoop loop;
        for (int k = 0; k < n; ++k) {
            loop.nodes.push_back(nodes != nullptr ? nodes[k] : nullptr);
            loop.u.push_back(u[k]);
            loop.v.push_back(v[k]);
            loop.sizes.push_back(sizes != nullptr ? sizes[k] : 0.0);
        }
        loop.entityId = entityId;
        loops.push_back(loop);
    }
};

#endif
