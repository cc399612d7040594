// The shell-to-solid converter: a closed triangle shell in arrays filled with
// tetrahedra by one run of the tetra library, with optional interior hard
// points (given, and seeded inside bounding volumes), required skin edges,
// pyramids on given quadrilateral diagonals and quadratic output.  With
// diagonals the tetrahedra are built in a mesh volume first, the pyramid
// layers inserted there and the result read back into arrays.
#ifndef QOR_SHELL_TO_SOLID_H
#define QOR_SHELL_TO_SOLID_H

#include <map>
#include <set>
#include <vector>

#include "qorShellToVolume.h"
#include "qorElementIdSets.h"

class IMeshVolume;
class INode;

class qorShellToSolid : public qorShellToVolume {
public:
    qorShellToSolid(int id, bool quadraticInput, bool quadraticOutput, const qorTetraParameters* parameters,
                    int nodeCount, int triangleCount, const int* triangles, const double* coordinates,
                    const std::vector<int>& pyramidDiagonals, int hardPointCount, const int* hardPointIds,
                    const double* hardPointCoordinates, const double* hardPointSizes,
                    const std::vector<int>& requiredEdges,
                    const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes);
    ~qorShellToSolid() override;

    int generateTetMesh(const char* timerName) override;
    int numPyramids() override { return m_nPyramids; }
    int numHexas() override { return 0; }
    int copyPyramids(int* out) override;
    int copyHexas(int* /*out*/) override { return 0; }
    int copyPyramidComponents(int* /*out*/) override { return m_nComponents; }
    int copyHexaComponents(int* /*out*/) override { return 0; }
    int generateLinear3DMesh() override;
    int storeLinearMesh() override;
    int storeLinearNodes() override;
    int storeLinearTetConnectivity() override;
    int storeComponentTags() override;
    int generateMidNodes() override;
    virtual int generateHardPointsFromBvData();
    virtual int generatePyramidMidNodes();

    int queryHardPointCount() const { return m_nHardPoints; }
    const std::vector<int>& queryHardPointIds() const { return m_aiHardPointIds; }
    const std::vector<double>& queryHardPointCoordinates() const { return m_adHardPointCoordinates; }
    int queryNodesPerPyramid() const { return m_nNodesPerPyramid; }

private:
    // The pyramid route: tetrahedra into the pyramid volume, the layers
    // inserted, the volume read back.
    int storeThroughPyramidVolume();
    // One tag per stored tetrahedron after the pyramid layers (see there).
    void carryTagsThroughPyramids(const std::vector<int>& runTets);

    std::vector<int> m_aiHardPointIds;
    std::vector<double> m_adHardPointCoordinates;
    std::vector<double> m_adHardPointSizes;
    std::vector<int> m_aiRequiredEdges;
    std::vector<int> m_aiPyramidConnectivity;
    ElementEdgeIdSet m_zDiagonalEdges;
    std::map<int, INode*> m_zLabelToNode;
    std::vector<int> m_aiPyramidDiagonals;
    IMeshVolume* m_pzPyramidVolume = nullptr;
    int m_nHardPoints = 0;
    int m_nGivenHardPoints = 0;
    int m_nPyramids = 0;
    int m_nNodesPerPyramid = 5;
    // Tags of the stored tetrahedra when the pyramid layers changed them.
    std::vector<int> m_aiCarriedTags;
    bool m_bTagsCarried = false;
};

#endif
