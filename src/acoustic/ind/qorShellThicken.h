// The shell-thickening job: turns a shell mesh (nodes, triangles and
// quadrilaterals given by node ids) and a thickness into the closed surface
// of the thickened shell in the mesh database, and keeps the host ids of the
// junction nodes where the merge found intersecting elements.
#ifndef QOR_QORSHELLTHICKEN_H
#define QOR_QORSHELLTHICKEN_H

#include <memory>

class KWZRuvVolAlgo;

// The job's interface; the slot order is part of the contract.
class IqorShellThicken {
public:
    virtual ~IqorShellThicken() = default;
    // Borrow the arrays; they are read only in run.
    virtual int setNodes(int nodeCount, const int* nodeIds, const double* coordinates) = 0;
    virtual int setElements(int triangleCount, const int* triangleNodes, int quadrilateralCount,
                            const int* quadrilateralNodes) = 0;
    virtual int setThickness(double thickness) = 0;
    virtual int run() = 0;
    virtual int queryNumNodes() = 0;
    virtual int queryNodes(int* nodeIds, double* coordinates) = 0;
    virtual int queryNumElements(int& triangleCount, int& quadrilateralCount) = 0;
    virtual int queryElements(int* triangleNodes, int* quadrilateralNodes) = 0;
    virtual int queryNumIntsNodes() = 0;
    virtual int queryIntsNodes(int* nodeIds) = 0;
};

class qorShellThicken : public IqorShellThicken {
public:
    // The process-wide job, created on first use.
    static qorShellThicken* getInstance();
    // Deletes the job, when there is one, and forgets it.
    static void releaseInstance();

    qorShellThicken();
    ~qorShellThicken() override;
    qorShellThicken(const qorShellThicken&) = delete;
    qorShellThicken& operator=(const qorShellThicken&) = delete;

    int setNodes(int nodeCount, const int* nodeIds, const double* coordinates) override;
    int setElements(int triangleCount, const int* triangleNodes, int quadrilateralCount,
                    const int* quadrilateralNodes) override;
    int setThickness(double thickness) override;
    int run() override;
    int queryNumNodes() override;
    int queryNodes(int* nodeIds, double* coordinates) override;
    int queryNumElements(int& triangleCount, int& quadrilateralCount) override;
    int queryElements(int* triangleNodes, int* quadrilateralNodes) override;
    int queryNumIntsNodes() override;
    int queryIntsNodes(int* nodeIds) override;

    // The algorithm of the last run (with its mesh), or null.
    const KWZRuvVolAlgo* queryAlgorithm() const { return m_pzAlgorithm.get(); }

private:
    // The run's steps (failures leave as exceptions) and its input checks.
    void runSteps();
    void checkInput() const;
    // Elements over repeated nodes, elements over the same nodes, a shell
    // that cannot be oriented.
    void checkShellTopology() const;

    int m_iNodeCount = 0;
    const int* m_piNodeIds = nullptr;
    const double* m_pdCoordinates = nullptr;
    int m_iTriangleCount = 0;
    const int* m_piTriangleNodes = nullptr;
    int m_iQuadrilateralCount = 0;
    const int* m_piQuadrilateralNodes = nullptr;
    double m_dThickness = 0.0;
    // The algorithm object of the last run, with its mesh.
    std::unique_ptr<KWZRuvVolAlgo> m_pzAlgorithm;
};

#endif
