// The tetrahedral mesher singleton: fills mesh volumes with tetrahedra, one
// run of the tetra library per volume (or per envelope the layer or hybrid
// hex meshers leave), with skin checks before the run and face remeshing
// and retries after a run that reported failing skin nodes.  It is also the
// entry of shell-to-solid conversion.
#ifndef QOR_QOR_I_N_R_I_A_TET_MESHER_H
#define QOR_QOR_I_N_R_I_A_TET_MESHER_H

#include <list>
#include <memory>
#include <vector>

#include "CUtilMeshVolume.h"
#include "IqorTetMesher.h"
#include "qorTetraDriver.h"

class IMeshFace;
class IMeshVolume;
class INode;
class qor_InpMesh_Tria;
class qorShellToVolume;
namespace TYX::CaeUtils {
class FemutSpatialHashTable;
class Tesselation;
}  // namespace TYX::CaeUtils

class qorINRIATetMesher : public IqorTetMesher {
public:
    // The singleton, created on first use; releaseInstance deletes it.
    static qorINRIATetMesher* getInstance();
    static void releaseInstance();

    qorINRIATetMesher();
    ~qorINRIATetMesher() override;
    qorINRIATetMesher(const qorINRIATetMesher&) = delete;
    qorINRIATetMesher& operator=(const qorINRIATetMesher&) = delete;

    // ---- the interface
    int mesh(int count, IMeshVolume** volumes) override;
    int shellToSolidFromTriangles(const qorTetraParameters& parameters, const qorTriangleShell& shell) override;
    int shellToSolid(const char* timerName, const qorTetraParameters& parameters, bool quadraticInput,
                     bool quadraticOutput, int nodeCount, const double* coordinates, int* unread, int triangleCount,
                     int* triangles, int diagonalCount, int* diagonals, int hardPointCount, int* hardPointIds,
                     double* hardPointCoordinates, double* hardPointSizes, std::list<std::vector<int>>& requiredEdges,
                     const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes, int* tetCount,
                     int* pyramidCount, int* hexaCount, int* componentCount, int* interiorNodeCount) override;
    int queryNumShellToSolidTetElements() override;
    int queryNumShellToSolidPyraElements() override;
    int queryNumShellToSolidHexaElements() override;
    int queryShellToSolidTetElements(int* elements) override;
    int queryShellToSolidPyraElements(int* elements) override;
    int queryShellToSolidHexaElements(int* elements) override;
    int queryNumShellToSolidInteriorNodes() override;
    int queryShellToSolidInteriorNodes(int* nodeIds, double* coordinates) override;
    int queryShellToSolidTetComponents(int* components) override;
    int queryShellToSolidPyraComponents(int* components) override;
    int queryShellToSolidHexaComponents(int* components) override;
    int queryNumShellToSolidFailedNodes() override;
    int queryNumShellToSolidFailedElements() override;
    int queryShellToSolidFailedNodes(int* nodes) override;
    int queryShellToSolidFailedElements(int* elements) override;
    void cleanupShellToSolid() override;

    // ---- one volume
    // 0 when the volume is meshed (or needs nothing), else the failure code;
    // the abort error and the library's own error type leave it.
    int MeshVolume(IMeshVolume* volume);
    // Builds the run input from the volume's skin faces (quadrilaterals split
    // first) and its hard points; 0, the input set in *skin.  Throws the
    // check result or -1 for a skin that cannot be handed over.
    int getInputMeshFromQOR(IMeshVolume* volume, qor_InpMesh_Tria** skin);
    // Creates the run's new nodes and its tetrahedra in the volume.
    int StoreTetraMeshInQor(IMeshVolume* volume, qor_InpMesh_Tria* skin, qorTetMeshTempObject* output);

    // ---- hard points
    // Creates the volume's hard-point nodes, appended to nodes and to the
    // mesher's list; answers their number.
    int createVolumeHardPoints(IMeshVolume* volume, const std::vector<double>* skinCoordinates,
                               const std::vector<int>* skinTriangles, const std::vector<int>* skinNodeIds,
                               std::vector<INode*>& nodes);
    // Listed hard points that no element of the volume uses leave their
    // owner; the list is emptied.
    void removeUnusedHardPoints(IMeshVolume* volume);
    // Points seeded inside bounding-volume controls and their sizes: the
    // user points already in xyz (3 per point) and sizes (1 per point) stay
    // first, the new points are appended with their control's size.  With a
    // skin, points are also laid in layers under the skin and, when
    // insideTest is on, kept inside it.  Answers the number created.
    static int createHardPointsFromBoundingVolumes(
        const std::vector<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes,
        const TYX::CaeUtils::Tesselation* skin, bool insideTest, std::vector<double>& xyz,
        std::vector<double>& sizes);
    static int createHardPointsFromBoundingVolumes(
        const std::list<TYX::CaeQor::qorBoundingVolumeData>& boundingVolumes,
        const TYX::CaeUtils::Tesselation* skin, bool insideTest, std::vector<double>& xyz,
        std::vector<double>& sizes);
    // Drops the user points without id (id below 1) and with a positive size
    // that lie outside the skin or within a tenth of their size of it; the
    // others keep their order.  count is updated.
    static void filterUserHardPoints(const TYX::CaeUtils::Tesselation& skin, int& count, int* ids,
                                     double* coordinates, double* sizes);
    // The acceptance test of one seeded point: inside the control's shape,
    // inside the skin (insideTest) and not within minDistance of it, and not
    // within minDistance of a point of xyz stored in the hash.
    static bool isValidBoundingVolumeHardPoint(const double point[3],
                                               const TYX::CaeQor::qorBoundingVolumeData& boundingVolume,
                                               const TYX::CaeUtils::Tesselation* skin, bool insideTest,
                                               double minDistance, const std::vector<double>& xyz,
                                               const TYX::CaeUtils::FemutSpatialHashTable* hash);

    // ---- skin checks, failure reports and retries
    // 0 when every skin face may go to the run; 1 after a fatal report; -1
    // when the volume has no faces or the check failed.
    int CheckSurfaceMesh(IMeshVolume* volume);
    // 0, 103 for a free element edge on a frozen face, or -1.
    int CheckFrozenFaces(IMeshVolume* volume);
    // Remeshes the faces around the failing nodes with a smaller size and
    // meshes the volume again: 0 when that succeeded, else a code.
    int remeshVolume(IMeshVolume* volume, qorTetFailureReport& report);
    // Reports code 104 on every face around the failing nodes; answers 0.
    int reportFacesFailedInriaChecks(qorTetFailureReport& report);
    // Faces (virtual faces by their base face) around the failing nodes.
    int collectFacesOfFailedNodes(qorTetFailureReport& report, MeshFaceIdSet& faces);
    int collectFacesOfNodes(const std::vector<INode*>& nodes, MeshFaceIdSet& faces);

    bool isRemeshAllowed() const { return m_bRemeshAllowed; }
    double queryElementSizeFactor() const { return m_dElementSizeFactor; }
    const std::vector<INode*>& queryHardPoints() const { return m_zHardPoints; }

private:
    // The regions of a volume: the layer or hybrid envelopes, else the skin.
    int buildRegionSkin(IMeshVolume* volume, int region, qor_InpMesh_Tria** skin);
    int queryNumRegions(IMeshVolume* volume);
    // After a skin remesh, the hybrid hex core of the volume is made anew.
    void restartHybridMeshing(IMeshVolume* volume);
    // The dump of a failed volume's skin into the report directory.
    void writeFailedSkin(IMeshVolume* volume);

    bool m_bRemeshAllowed = true;
    double m_dElementSizeFactor = 1.05;
    // The converter of the last shell-to-solid request, queried until the
    // next request or the cleanup.
    std::unique_ptr<qorShellToVolume> m_pzShellConverter;
    // The converter's results, null after a failed request: only its
    // failing nodes and elements are answered then.
    qorShellToVolume* shellResults() const { return m_bShellConverterFailed ? nullptr : m_pzShellConverter.get(); }
    bool m_bShellConverterFailed = false;
    std::vector<INode*> m_zHardPoints;
};

#endif
