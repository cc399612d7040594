// A mesh volume: the mesh-geometry object of one host volume (or of a
// library-assembled repair volume).  queryId is the workspace id, queryAppId
// the host id of its geometry volume.  It owns the interior nodes and solid
// elements, knows its bounding faces, caches the host's answers, carries the
// sweep description (source, target and wall faces, linking edges, layer
// count) and loads a frozen volume mesh.
//
// Operations not answered by a concrete volume fail with code 3.
#ifndef IMESHVOLUME_H
#define IMESHVOLUME_H

#include <cstdint>
#include <vector>

#include "IMeshGeometry.h"
#include "qor/qor_values.h"
#include "qor_error.h"

class IElement;
class IHardPoint;
class IMeshEdge;
class IMeshFace;
class IMeshVertex;
class INode;
class IVolume;

class IMeshVolume {
public:
    virtual ~IMeshVolume() = default;

    // ---- identity
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryDisplayId() { QOR_NOT_YET_BUILT(); }

    // ---- creation: the new node is bound to the volume, the new element
    // owned by it; both join the volume's own lists.  Null on failure.
    virtual INode* createNodeWithId(int /*id*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual INode* createNode(double /*x*/, double /*y*/, double /*z*/) { QOR_NOT_YET_BUILT(); }
    virtual IHardPoint* createHardPoint(int /*hardPointId*/, const double* /*point*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* createTetra(INode* const* /*nodes*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* createPyramid(INode* const* /*nodes*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* createHexa(INode* const* /*nodes*/) { QOR_NOT_YET_BUILT(); }
    virtual IElement* createPenta(INode* const* /*nodes*/) { QOR_NOT_YET_BUILT(); }
    // Removes the volume mesh: 0 when done (or nothing to do).
    virtual int deleteMesh() { QOR_NOT_YET_BUILT(); }

    // ---- nodes and elements.  The mesh nodes are the own nodes followed by
    // the distinct nodes of the bounding faces.
    virtual int queryNumMeshNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getMeshNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumNodes() const { QOR_NOT_YET_BUILT(); }
    virtual int getNodes(INode** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumElements() const { QOR_NOT_YET_BUILT(); }
    virtual int getElements(IElement** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual MeshElementList* getElementList() { QOR_NOT_YET_BUILT(); }
    // The bounding faces: their number, a copy into out (answers the
    // number) and a fresh vector of them in bound order.
    virtual int queryNumFaces() const { QOR_NOT_YET_BUILT(); }
    virtual int getFaces(IMeshFace** /*out*/) const { QOR_NOT_YET_BUILT(); }
    virtual std::vector<IMeshFace*> getFaceVector() const { QOR_NOT_YET_BUILT(); }

    // ---- host forwards, faces, status and switches
    virtual double queryOmegaWeight(double /*defaultValue*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryGradation() { QOR_NOT_YET_BUILT(); }
    virtual double queryMaxEdgeSize() { QOR_NOT_YET_BUILT(); }
    virtual void addFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual IVolume* queryGeomVolume() { QOR_NOT_YET_BUILT(); }
    virtual bool isMeshed() { QOR_NOT_YET_BUILT(); }
    virtual void setVolumeStatus(int /*status*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryVolumeStatus() { QOR_NOT_YET_BUILT(); }
    virtual void setOrphanCheck(int /*check*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryOrphanCheck() { QOR_NOT_YET_BUILT(); }
    virtual void removeStrayNodes() { QOR_NOT_YET_BUILT(); }
    virtual void removeOrphanNodes() { QOR_NOT_YET_BUILT(); }
    virtual void MarkTinyEdges() { QOR_NOT_YET_BUILT(); }

    // ---- frozen volume mesh.  getFrozenElements fills ids, node counts,
    // 20 node labels per element and the element order; answers the number
    // of elements delivered.
    virtual bool isFrozen() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFrozenNodes() { QOR_NOT_YET_BUILT(); }
    virtual int getFrozenNodes(int* /*labels*/, double* /*xyz*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumFrozenElements() { QOR_NOT_YET_BUILT(); }
    virtual int getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*labels*/, int* /*order*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int loadFrozenData() { QOR_NOT_YET_BUILT(); }
    virtual void reportFrozenStatus(int /*unused*/) { QOR_NOT_YET_BUILT(); }

    // ---- host values
    virtual int queryVolumeSettingA() { QOR_NOT_YET_BUILT(); }
    virtual int queryVolumeSettingB() { QOR_NOT_YET_BUILT(); }
    virtual int queryVolumeSettingPair(int* /*first*/, int* /*second*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryElementSize(double* /*size*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryElementShape() { QOR_NOT_YET_BUILT(); }
    virtual int querySweepType() { QOR_NOT_YET_BUILT(); }
    virtual int queryElementOrder() { QOR_NOT_YET_BUILT(); }
    virtual void setVolumeSettingD(int /*value*/) { QOR_NOT_YET_BUILT(); }
    // The local volume record (A, B, C, D, E, F); it answers the record
    // query while A, C, B and D are not all zero.
    virtual void setVolumeRecord(int /*a*/, double /*b*/, int /*c*/, double /*d*/, int /*e*/, double /*f*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual int queryVolumeSettingD() { QOR_NOT_YET_BUILT(); }
    virtual int queryVolumeRecord(int* /*a*/, double* /*b*/, int* /*c*/, double* /*d*/, int* /*e*/, double* /*f*/)
    {
        QOR_NOT_YET_BUILT();
    }

    // ---- sweep source side
    virtual void addSourceFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual void addTargetFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSourceFaces() const { QOR_NOT_YET_BUILT(); }
    virtual int getSourceFaces(IMeshFace** /*out*/) const { QOR_NOT_YET_BUILT(); }
    virtual bool isSourceFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSourceBoundaryEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSourceBoundaryEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSourceInteriorEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSourceInteriorEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSourceEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getSourceEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumSourceVertices() { QOR_NOT_YET_BUILT(); }
    virtual int getSourceVertices(IMeshVertex** /*out*/) { QOR_NOT_YET_BUILT(); }
    // The source boundary as chains of edges: the number of chains, the
    // running edge count at the end of each chain (room for one entry per
    // source boundary edge) and the edges in chain order.  Answers 0.
    virtual int getSourceBoundaryLoops(int* /*numChains*/, int* /*chainEnds*/, IMeshEdge** /*edges*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual bool doSourceAndTargetShareAnEdge() { QOR_NOT_YET_BUILT(); }

    // ---- sweep target side
    virtual IMeshFace* queryTargetFace() { QOR_NOT_YET_BUILT(); }
    virtual bool isTargetFace(IMeshFace* /*face*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumTargetFaces() { QOR_NOT_YET_BUILT(); }
    virtual int getTargetFaces(IMeshFace** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumTargetBoundaryEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getTargetBoundaryEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumTargetInteriorEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getTargetInteriorEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumTargetEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getTargetEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }

    // ---- layers and walls
    virtual int queryNumLayers() { QOR_NOT_YET_BUILT(); }
    virtual int queryDivisionCount() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumLinkingEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getLinkingEdges(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryNumWallFaces() { QOR_NOT_YET_BUILT(); }
    virtual int getWallFaces(IMeshFace** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setFaceScale(double /*scale*/) { QOR_NOT_YET_BUILT(); }
    virtual double queryFaceScale() { QOR_NOT_YET_BUILT(); }
    // Checks the tetrahedra of a finished mesh: true when one was kept with
    // its neighbouring faces marked for remeshing; deleted counts removals.
    virtual bool reportTetQuality(bool /*collapse*/, bool /*aspect*/, int /*unused*/, int* /*deleted*/)
    {
        QOR_NOT_YET_BUILT();
    }
    virtual void setVolumeFlag(int /*flag*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasVolumeFlag() { QOR_NOT_YET_BUILT(); }
    virtual bool hasWallFaceBetweenSourceAndTarget() { QOR_NOT_YET_BUILT(); }

    // ---- repair support (a repair volume answers these; a plain volume
    // answers fixed values).  The repair faces are the edges that keep a
    // repair volume open; the repair items the edges made between its
    // source and target.
    virtual bool checkRepairEdges() { QOR_NOT_YET_BUILT(); }
    virtual bool isRepairVolume() { QOR_NOT_YET_BUILT(); }
    virtual int collectRepairFaces() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumRepairFaces() { QOR_NOT_YET_BUILT(); }
    virtual int getRepairFaces(IMeshEdge** /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual void setRepairFaces(int /*count*/, IMeshEdge* const* /*edges*/) { QOR_NOT_YET_BUILT(); }
    virtual void addNode(INode* /*node*/) { QOR_NOT_YET_BUILT(); }
    virtual int buildRepairTopology() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumRepairItems() const { QOR_NOT_YET_BUILT(); }
    virtual int getRepairItems(IMeshEdge** /*out*/) const { QOR_NOT_YET_BUILT(); }
    virtual bool queryRepairCondition() { QOR_NOT_YET_BUILT(); }
    // A free list of 64-bit values kept for callers.
    virtual void addValues(int /*count*/, const std::int64_t* /*values*/) { QOR_NOT_YET_BUILT(); }
    virtual void clearValues() { QOR_NOT_YET_BUILT(); }
    virtual int queryNumValues() { QOR_NOT_YET_BUILT(); }
    virtual int getValues(std::int64_t* /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual int queryRepairCode() { QOR_NOT_YET_BUILT(); }
    virtual void setRepairCode(int /*code*/) { QOR_NOT_YET_BUILT(); }
    virtual int checkRepairWalls() { QOR_NOT_YET_BUILT(); }

    // ---- host values and bounding volumes
    virtual int queryNumAdditionalPyramidEdges() { QOR_NOT_YET_BUILT(); }
    virtual int getAdditionalPyramidEdges(int* /*ids*/, double* /*xyz*/, double* /*values*/) { QOR_NOT_YET_BUILT(); }
    // Copies the volume's bounding-volume controls into out; answers their
    // number.
    virtual int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) { QOR_NOT_YET_BUILT(); }
    virtual bool hasBoundingVolumes() { QOR_NOT_YET_BUILT(); }

    // ---- not among the mesh volume's own operations: the element-size
    // reduction applied to the volume and how often (none until a volume
    // mesher records one).
    virtual double queryElemSizeReductionFactor() const { return 1.0; }
    virtual int queryElemSizeReductionCount() const { return 0; }
};

#endif
