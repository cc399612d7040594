// The tetrahedral mesher: fills mesh volumes with tetrahedra and converts
// triangle shells given by the host into solids.  Operations in the order of
// the interface.
#ifndef QOR_IQORTETMESHER_H
#define QOR_IQORTETMESHER_H

#include <list>
#include <vector>

#include "qorTetraDriver.h"

namespace TYX::CaeQor {
struct qorBoundingVolumeData;
}
class IMeshVolume;

// A plain linear triangle shell: points (3 coordinates each) and triangles
// (3 point indices each).
struct qorTriangleShell {
    int pointCount = 0;
    std::vector<double> coordinates;
    int triangleCount = 0;
    std::vector<int> triangles;
};

class IqorTetMesher {
public:
    virtual ~IqorTetMesher() = default;
    // Meshes every listed volume; 0 or an error code.
    virtual int mesh(int count, IMeshVolume** volumes) = 0;
    virtual int shellToSolidFromTriangles(const qorTetraParameters& parameters, const qorTriangleShell& shell) = 0;
    // Shell-to-solid conversion: timer name, parameters, quadratic input and
    // output, the shell's nodes and triangles, pyramid diagonals, an array
    // passed on unread, hard points (ids, coordinates, sizes), the required
    // edges, the bounding volumes and five results (tetrahedra, pyramids,
    // hexahedra, components, interior nodes).
    virtual int shellToSolid(const char* timerName, const qorTetraParameters& parameters, bool quadraticInput,
                             bool quadraticOutput, int nodeCount, const double* coordinates, int* unread,
                             int triangleCount, int* triangles, int diagonalCount, int* diagonals,
                             int hardPointCount, int* hardPointIds, double* hardPointCoordinates,
                             double* hardPointSizes, std::list<std::vector<int>>& requiredEdges,
                             const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes, int* tetCount,
                             int* pyramidCount, int* hexaCount, int* componentCount, int* interiorNodeCount) = 0;
    virtual int queryNumShellToSolidTetElements() = 0;
    virtual int queryNumShellToSolidPyraElements() = 0;
    virtual int queryNumShellToSolidHexaElements() = 0;
    virtual int queryShellToSolidTetElements(int* elements) = 0;
    virtual int queryShellToSolidPyraElements(int* elements) = 0;
    virtual int queryShellToSolidHexaElements(int* elements) = 0;
    virtual int queryNumShellToSolidInteriorNodes() = 0;
    virtual int queryShellToSolidInteriorNodes(int* nodeIds, double* coordinates) = 0;
    virtual int queryShellToSolidTetComponents(int* components) = 0;
    virtual int queryShellToSolidPyraComponents(int* components) = 0;
    virtual int queryShellToSolidHexaComponents(int* components) = 0;
    virtual int queryNumShellToSolidFailedNodes() = 0;
    virtual int queryNumShellToSolidFailedElements() = 0;
    virtual int queryShellToSolidFailedNodes(int* nodes) = 0;
    virtual int queryShellToSolidFailedElements(int* elements) = 0;
    virtual void cleanupShellToSolid() = 0;
};

#endif
