// The open-duct mushroom job: closes a duct opening, given as a ring of
// nodes and edges, with a surface that folds back along the duct onto a
// sphere, and puts the result into the mesh database.
#ifndef QOR_QORAMLMUSHROOM_H
#define QOR_QORAMLMUSHROOM_H

#include <memory>

class KWZRuvMushrmAlgo;

// The job's interface; the slot order is part of the contract.
class IqorOpenDuctMushroom {
public:
    virtual ~IqorOpenDuctMushroom() = default;
    // Borrows the arrays (ids may be null: the node at position i is i + 1).
    virtual int setNodes(int nodeCount, const int* nodeIds, const double* coordinates) = 0;
    // Borrows the edge array, two node ids per edge.
    virtual int setEdges(int edgeCount, const int* edges) = 0;
    // Borrows the centre point (may be null).
    virtual int setParameters(double radius, double foldBackRadius, double foldBackDistance, double elementSize,
                              const double* centrePoint) = 0;
    virtual int run() = 0;
    virtual int queryNumNodes() = 0;
    virtual int queryNodes(int* nodeIds, double* coordinates) = 0;
    virtual int queryNumElements(int& triangleCount, int& quadrilateralCount) = 0;
    virtual int queryElements(int* triangleNodes, int* quadrilateralNodes) = 0;
};

class qorAmlMushroom : public IqorOpenDuctMushroom {
public:
    // The process-wide job, created on first use.
    static qorAmlMushroom* getInstance();
    // Deletes the job, when there is one, and forgets it.
    static void releaseInstance();

    qorAmlMushroom();
    ~qorAmlMushroom() override;
    qorAmlMushroom(const qorAmlMushroom&) = delete;
    qorAmlMushroom& operator=(const qorAmlMushroom&) = delete;

    int setNodes(int nodeCount, const int* nodeIds, const double* coordinates) override;
    int setEdges(int edgeCount, const int* edges) override;
    int setParameters(double radius, double foldBackRadius, double foldBackDistance, double elementSize,
                      const double* centrePoint) override;
    int run() override;
    int queryNumNodes() override;
    int queryNodes(int* nodeIds, double* coordinates) override;
    int queryNumElements(int& triangleCount, int& quadrilateralCount) override;
    int queryElements(int* triangleNodes, int* quadrilateralNodes) override;

private:
    // The body of run without the failure handling.
    int runChecked();

    int m_iNodeCount = 0;
    const int* m_piNodeIds = nullptr;
    const double* m_pdCoordinates = nullptr;
    int m_iEdgeCount = 0;
    const int* m_piEdges = nullptr;
    double m_dRadius = 0.0;
    double m_dFoldBackRadius = 0.0;
    double m_dFoldBackDistance = 0.0;
    double m_dElementSize = 0.0;
    const double* m_pdCentrePoint = nullptr;
    // The algorithm object of the last run (its mesh ended with that run).
    std::unique_ptr<KWZRuvMushrmAlgo> m_pzAlgorithm;
};

#endif
