// The shell volumizer's phase driver: runs the phases of its mesh in order
// with progress, abort checks between phases and the run's timer, and hands
// the result to an output collector.
#ifndef QOR_KWZRUVVOLALGO_H
#define QOR_KWZRUVVOLALGO_H

#include "KWZRuvMeshTest.h"

#include <memory>
#include <vector>

class KWZRuvVolMesh;
class KWZRuvVolProgressReporter;

class KWZRuvVolAlgo {
public:
    // Takes ownership of the mesh.
    explicit KWZRuvVolAlgo(std::unique_ptr<KWZRuvVolMesh> mesh);
    virtual ~KWZRuvVolAlgo();
    KWZRuvVolAlgo(const KWZRuvVolAlgo&) = delete;
    KWZRuvVolAlgo& operator=(const KWZRuvVolAlgo&) = delete;

    // Raises error 27 on an abort request between phases; lets the phases'
    // failures pass.
    void Run(double thickness, double tol, KWZRuvVolProgressReporter* reporter);
    // Every node in serial order / every element in list order; nothing
    // without a collector.
    void OutputNodes(KWZRuvMushrmAlgoOutput* collector);
    void OutputElements(KWZRuvMushrmAlgoOutput* collector);
    // The host ids of the junction nodes whose merged neighbourhood intersects.
    const std::vector<int>& GetIntsNodes() const;

    KWZRuvVolMesh* Mesh() const { return m_pzMesh.get(); }

private:
    std::unique_ptr<KWZRuvVolMesh> m_pzMesh;
};

#endif
