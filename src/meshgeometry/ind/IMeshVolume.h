// A mesh volume: the mesh-geometry object of one host volume (or of a
// library-assembled repair volume).  queryId is the workspace id, queryAppId
// the host id of its geometry volume.  It owns the interior nodes and solid
// elements, knows its bounding faces, caches the host's answers, carries the
// sweep description (source, target and wall faces, linking edges, layer
// count) and loads a frozen volume mesh.
//
// Every operation is pure: each volume class lists what it does not build yet.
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
class ISuperMeshEdge;
class IMeshVertex;
class INode;
class IVolume;

class IMeshVolume {
public:
    virtual ~IMeshVolume() = default;

    // ---- identity
    virtual int queryId() const = 0;
    virtual int queryAppId() const = 0;
    virtual int queryDisplayId() = 0;

    // ---- creation: the new node is bound to the volume, the new element
    // owned by it; both join the volume's own lists.  Null on failure.
    virtual INode* createNodeWithId(int /*id*/, const double* /*point*/) = 0;
    virtual INode* createNode(double /*x*/, double /*y*/, double /*z*/) = 0;
    virtual IHardPoint* createHardPoint(int /*hardPointId*/, const double* /*point*/) = 0;
    virtual IElement* createTetra(INode* const* /*nodes*/) = 0;
    virtual IElement* createPyramid(INode* const* /*nodes*/) = 0;
    virtual IElement* createHexa(INode* const* /*nodes*/) = 0;
    virtual IElement* createPenta(INode* const* /*nodes*/) = 0;
    // Removes the volume mesh: 0 when done (or nothing to do).
    virtual int deleteMesh() = 0;

    // ---- nodes and elements.  The mesh nodes are the own nodes followed by
    // the distinct nodes of the bounding faces.
    virtual int queryNumMeshNodes() = 0;
    virtual int getMeshNodes(INode** /*out*/) = 0;
    virtual int queryNumNodes() const = 0;
    virtual int getNodes(INode** /*out*/) = 0;
    virtual int queryNumElements() const = 0;
    virtual int getElements(IElement** /*out*/) = 0;
    virtual MeshElementList* getElementList() = 0;
    // The bounding faces: their number, a copy into out (answers the
    // number) and a fresh vector of them in bound order.
    virtual int queryNumFaces() const = 0;
    virtual int getFaces(IMeshFace** /*out*/) const = 0;
    virtual std::vector<IMeshFace*> getFaceVector() const = 0;

    // ---- host forwards, faces, status and switches
    virtual double queryOmegaWeight(double /*defaultValue*/) = 0;
    virtual double queryGradation() = 0;
    virtual double queryMaxEdgeSize() = 0;
    virtual void addFace(IMeshFace* /*face*/) = 0;
    virtual bool hasFace(IMeshFace* /*face*/) = 0;
    virtual IVolume* queryGeomVolume() = 0;
    virtual bool isMeshed() = 0;
    virtual void setVolumeStatus(int /*status*/) = 0;
    virtual int queryVolumeStatus() = 0;
    virtual void setOrphanCheck(int /*check*/) = 0;
    virtual int queryOrphanCheck() = 0;
    virtual void removeStrayNodes() = 0;
    virtual void removeOrphanNodes() = 0;
    virtual void MarkTinyEdges() = 0;

    // ---- frozen volume mesh.  getFrozenElements fills ids, node counts,
    // 20 node labels per element and the element order; answers the number
    // of elements delivered.
    virtual bool isFrozen() = 0;
    virtual int queryNumFrozenNodes() = 0;
    virtual int getFrozenNodes(int* /*labels*/, double* /*xyz*/) = 0;
    virtual int queryNumFrozenElements() = 0;
    virtual int getFrozenElements(int* /*ids*/, int* /*nodeCounts*/, int* /*labels*/, int* /*order*/) = 0;
    virtual int loadFrozenData() = 0;
    virtual void reportFrozenStatus(int /*unused*/) = 0;

    // ---- host values
    virtual int queryVolumeSettingA() = 0;
    virtual int queryVolumeSettingB() = 0;
    virtual int queryVolumeSettingPair(int* /*first*/, int* /*second*/) = 0;
    virtual int queryElementSize(double* /*size*/) = 0;
    virtual int queryElementShape() = 0;
    virtual int querySweepType() = 0;
    virtual int queryElementOrder() = 0;
    virtual void setVolumeSettingD(int /*value*/) = 0;
    // The local volume record (A, B, C, D, E, F); it answers the record
    // query while A, C, B and D are not all zero.
    virtual void setVolumeRecord(int /*a*/, double /*b*/, int /*c*/, double /*d*/, int /*e*/, double /*f*/) = 0;
    virtual int queryVolumeSettingD() = 0;
    virtual int queryVolumeRecord(int* /*a*/, double* /*b*/, int* /*c*/, double* /*d*/, int* /*e*/, double* /*f*/) = 0;

    // ---- sweep source side
    virtual void addSourceFace(IMeshFace* /*face*/) = 0;
    virtual void addTargetFace(IMeshFace* /*face*/) = 0;
    virtual int queryNumSourceFaces() const = 0;
    virtual int getSourceFaces(IMeshFace** /*out*/) const = 0;
    virtual bool isSourceFace(IMeshFace* /*face*/) = 0;
    virtual int queryNumSourceBoundaryEdges() = 0;
    virtual int getSourceBoundaryEdges(IMeshEdge** /*out*/) = 0;
    virtual int queryNumSourceInteriorEdges() = 0;
    virtual int getSourceInteriorEdges(IMeshEdge** /*out*/) = 0;
    virtual int queryNumSourceEdges() = 0;
    virtual int getSourceEdges(IMeshEdge** /*out*/) = 0;
    virtual int queryNumSourceVertices() = 0;
    virtual int getSourceVertices(IMeshVertex** /*out*/) = 0;
    // The source boundary as chains of edges: the number of chains, the
    // running edge count at the end of each chain (room for one entry per
    // source boundary edge) and the edges in chain order.  Answers 0.
    virtual int getSourceBoundaryLoops(int* /*numChains*/, int* /*chainEnds*/, IMeshEdge** /*edges*/) = 0;
    virtual bool doSourceAndTargetShareAnEdge() = 0;

    // ---- sweep target side
    virtual IMeshFace* queryTargetFace() = 0;
    virtual bool isTargetFace(IMeshFace* /*face*/) = 0;
    virtual int queryNumTargetFaces() = 0;
    virtual int getTargetFaces(IMeshFace** /*out*/) = 0;
    virtual int queryNumTargetBoundaryEdges() = 0;
    virtual int getTargetBoundaryEdges(IMeshEdge** /*out*/) = 0;
    virtual int queryNumTargetInteriorEdges() = 0;
    virtual int getTargetInteriorEdges(IMeshEdge** /*out*/) = 0;
    virtual int queryNumTargetEdges() = 0;
    virtual int getTargetEdges(IMeshEdge** /*out*/) = 0;

    // ---- layers and walls
    virtual int queryNumLayers() = 0;
    virtual int queryDivisionCount() = 0;
    virtual int queryNumLinkingEdges() = 0;
    virtual int getLinkingEdges(IMeshEdge** /*out*/) = 0;
    virtual int queryNumWallFaces() = 0;
    virtual int getWallFaces(IMeshFace** /*out*/) = 0;
    virtual void setFaceScale(double /*scale*/) = 0;
    virtual double queryFaceScale() = 0;
    // Checks the tetrahedra of a finished mesh: true when one was kept with
    // its neighbouring faces marked for remeshing; deleted counts removals.
    virtual bool reportTetQuality(bool /*collapse*/, bool /*aspect*/, int /*unused*/, int* /*deleted*/) = 0;
    virtual void setVolumeFlag(int /*flag*/) = 0;
    virtual bool hasVolumeFlag() = 0;
    virtual bool hasWallFaceBetweenSourceAndTarget() = 0;

    // ---- repair support (a repair volume answers these; a plain volume
    // answers fixed values).  The repair faces are the edges that keep a
    // repair volume open; the repair items the edges made between its
    // source and target.
    virtual bool checkRepairEdges() = 0;
    virtual bool isRepairVolume() = 0;
    virtual int collectRepairFaces() = 0;
    virtual int queryNumRepairFaces() = 0;
    virtual int getRepairFaces(IMeshEdge** /*out*/) = 0;
    virtual void setRepairFaces(int /*count*/, IMeshEdge* const* /*edges*/) = 0;
    virtual void addNode(INode* /*node*/) = 0;
    virtual int buildRepairTopology() = 0;
    virtual int queryNumRepairItems() const = 0;
    virtual int getRepairItems(IMeshEdge** /*out*/) const = 0;
    virtual bool queryRepairCondition() = 0;
    // A free list of 64-bit values kept for callers.
    virtual void addValues(int /*count*/, const std::int64_t* /*values*/) = 0;
    virtual void clearValues() = 0;
    virtual int queryNumValues() = 0;
    virtual int getValues(std::int64_t* /*out*/) = 0;
    virtual int queryRepairCode() = 0;
    virtual void setRepairCode(int /*code*/) = 0;
    virtual int checkRepairWalls() = 0;

    // ---- host values and bounding volumes
    virtual int queryNumAdditionalPyramidEdges() = 0;
    virtual int getAdditionalPyramidEdges(int* /*ids*/, double* /*xyz*/, double* /*values*/) = 0;
    // Copies the volume's bounding-volume controls into out; answers their
    // number.
    virtual int getBoundingVolumes(std::vector<TYX::CaeQor::qorBoundingVolumeData>& /*out*/) = 0;
    virtual bool hasBoundingVolumes() = 0;
    // The volume's own hard points: a count, then ids, coordinates (3 per
    // point) and sizes.  The host gives volumes none: both answer 0.
    virtual int queryNumHardPoints() = 0;
    virtual int queryHardPoints(int* /*ids*/, double* /*xyz*/, double* /*sizes*/) = 0;

    // ---- not among the mesh volume's own operations: the element-size
    // reduction applied to the volume and how often (none until a volume
    // mesher records one).
    virtual double queryElemSizeReductionFactor() const = 0;
    virtual int queryElemSizeReductionCount() const = 0;
    // Records a new factor (and counts it); the volume's element sizes
    // apply it from then on.
    virtual void setElementSizeReductionFactor(double /*factor*/) = 0;
    // The element stretch threshold a remesh of the volume's skin starts
    // from (0.8 until set).
    virtual double queryStretchThreshold() = 0;
    virtual void setStretchThreshold(double /*threshold*/) = 0;
    // Marks the volume's skin as remeshed by force (every unfrozen face).
    virtual void setForcedSkinRemesh() = 0;
    virtual bool isForcedSkinRemesh() = 0;
    // The sides that carry the sweep layer count from source to target,
    // kept once the map mesher has given them their counts (not owned).
    virtual void addLayerSides(int /*count*/, ISuperMeshEdge* const* /*sides*/) = 0;
    virtual int queryNumLayerSides() = 0;
    virtual int getLayerSides(ISuperMeshEdge** /*out*/) = 0;
    virtual void clearLayerSides() = 0;

    // Added last, so the earlier operations keep their slots.
    // Empties the source and target lists: a sweep request fills them anew.
    virtual void clearSweepFaces() = 0;
};

#endif
