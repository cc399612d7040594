// The algorithm object of the open-duct mushroom job: runs the checks and
// the generation on a mushroom mesh model and hands the result to an output
// collector.
#ifndef QOR_KWZRUVMUSHRMALGO_H
#define QOR_KWZRUVMUSHRMALGO_H

#include "KWZRuvMeshTest.h"

class KWZNIB3DPlane;
class KWZRuvMushroomMesh;
class KWZRuvMushroomProgressReporter;

class KWZRuvMushrmAlgo {
public:
    // Receives a finished mesh: nodes (slot 0), then elements (slot 1).
    using output = KWZRuvMushrmAlgoOutput;

    // Works on the mesh without owning it.
    explicit KWZRuvMushrmAlgo(KWZRuvMushroomMesh* pzMesh);
    virtual ~KWZRuvMushrmAlgo();
    KWZRuvMushrmAlgo(const KWZRuvMushrmAlgo&) = delete;
    KWZRuvMushrmAlgo& operator=(const KWZRuvMushrmAlgo&) = delete;

    // Parameters, the input checks (each only when the one before passed),
    // the generation, the orientation and the closure check of the surface;
    // failures leave as raised error values.
    void Run(double foldBackDistance, double foldBackRadius, const double* centrePoint, const KWZVec3& normal,
             const KWZNIB3DPlane& plane, double radius, double elementSize, double tol,
             KWZRuvMushroomProgressReporter* pzReporter);

    // Every node of the mesh's node set in serial order; nothing without a
    // collector.
    void OutputNodes(output* pzCollector);
    // Every element of the mesh's element list in list order.
    void OutputElements(output* pzCollector);

private:
    KWZRuvMushroomMesh* m_pzMesh;
};

#endif
