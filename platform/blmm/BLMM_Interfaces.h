// Call contract of the boundary-layer module "TESK_BLMM": the library and
// the module both include this header.  The module hands out a volume
// object and a surface object; both share the input interface as a
// virtual base.
//
// Ids sent (nodes, edges, faces, volumes) are the library's 32-bit ids,
// sign-extended; tags that come back are 64-bit: an existing node comes
// back under its id, new nodes under tags the module makes (which never
// equal an id it was sent and stay below 2^31), faces and edges under
// their ids.  Counts and indices are 64-bit unsigned; volume and face
// handles are opaque 64-bit values.  A volume's handle is the order in
// which its id was first made the current entity (0, 1, 2 ...).
//
// Layer heights: a layer definition (layers n, first f, other g) asks for
// n layers of heights f, f*g, f*g^2 ..., the first one next to the face
// or edge.
//
// No operation throws; an index out of range answers zeros and leaves
// arrays untouched.
#ifndef QOR_BLMM_INTERFACES_H
#define QOR_BLMM_INTERFACES_H

#include <cstdint>

// Answers of GenerateLayers.  0 and 1 are the contract's; the others are
// this module's reasons for making no layers.
enum BLMM_TeGenerateCode : int {
    BLMM_GENERATED = 0,
    BLMM_INPUT_INTERSECTIONS = 1,
    BLMM_BAD_INPUT = 2,
    BLMM_UNSUPPORTED_GEOMETRY = 3,
    BLMM_LAYERS_FOLD = 4,
    BLMM_REMESH_FAILED = 5,
    BLMM_NOT_AVAILABLE = 6
};

class IBLMMInput {
public:
    // Kept for the layout; never called.
    virtual void ReservedInputA() = 0;
    virtual void ReservedInputB() = 0;
    virtual int GetRevision() = 0;
    // A volume id (volume object) or face id (surface object); precedes
    // every per-entity call.
    virtual void SetCurrentEntity(int64_t id) = 0;
    virtual void AddNode(int64_t id, double x, double y, double z) = 0;
    virtual void AddEdge(int64_t edgeId, int64_t nodeA, int64_t nodeB) = 0;
    virtual void AddTriangle(int64_t faceId, int64_t a, int64_t b, int64_t c) = 0;
    virtual void AddQuad(int64_t faceId, int64_t a, int64_t b, int64_t c, int64_t d) = 0;
    // A face (volume object) or edge (surface object) whose mesh stays.
    virtual void SetFrozen(int64_t id) = 0;
    virtual void AddPersistentNode(int64_t id) = 0;
    virtual void AddUserDefinedNode(int64_t id) = 0;
    virtual void AddFrozenFaceNode(int64_t id) = 0;
    virtual void SetQuadraticLayers(bool quadratic) = 0;
    virtual void SetBoolOption(uint64_t index, bool value) = 0;
    virtual void SetDoubleOption(uint64_t index, double value) = 0;
    // 0 success, 1 input intersections (see GetErrorFace), other values:
    // no layers were made (BLMM_TeGenerateCode).
    virtual int GenerateLayers() = 0;
    virtual uint64_t GetNumErrorFaces() = 0;
    virtual int64_t GetErrorFace(uint64_t i) = 0;
    virtual uint64_t GetNumNewEdges() = 0;
    virtual void GetNewEdge(uint64_t i, int64_t& edgeTag, uint64_t& numNodes) = 0;
    virtual void GetNewEdgeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) = 0;
    virtual uint64_t GetNumNewFaces() = 0;
    virtual void GetNewFace(uint64_t i, int64_t& faceTag, uint64_t& numNodes) = 0;
    virtual void GetNewFaceNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) = 0;

protected:
    ~IBLMMInput() = default;
};

class IBLMMVolumeMesher : public virtual IBLMMInput {
public:
    virtual void SetBoundaryLayerFace(int64_t faceId, bool typeIsOne, int64_t layers, double first,
                                      double other) = 0;
    virtual uint64_t GetNumNewVolumes() = 0;
    virtual void GetNewVolume(uint64_t i, int64_t& ignored, uint64_t& numNodes) = 0;
    virtual void GetNewVolumeNode(uint64_t i, uint64_t j, int64_t& tag, double& x, double& y, double& z) = 0;
    virtual uint64_t GetNumMeshingVolumes() = 0;
    // Kept for the layout; never called.
    virtual void ReservedVolumeA() = 0;
    virtual void GetNumEnvelopeFaces(uint64_t volumeHandle, uint64_t& numFaces) = 0;
    virtual void GetEnvelopeFace(uint64_t volumeHandle, uint64_t i, int64_t& faceTag, uint64_t& faceHandle,
                                 uint64_t& numTriangles, uint64_t& numQuads) = 0;
    virtual void GetEnvelopeTriangle(uint64_t faceHandle, uint64_t i, int64_t tags[3]) = 0;
    virtual void GetEnvelopeQuad(uint64_t faceHandle, uint64_t i, int64_t tags[4]) = 0;
    // Kept for the layout; never called.
    virtual void ReservedVolumeB() = 0;
    virtual void GetNumOutputFaces(uint64_t volumeHandle, uint64_t& numFaces) = 0;
    virtual void GetOutputFace(uint64_t volumeHandle, uint64_t i, int64_t& faceTag, uint64_t& faceHandle,
                               uint64_t& numTriangles, uint64_t& numQuads) = 0;
    virtual void GetOutputTriangle(uint64_t faceHandle, uint64_t i, int64_t tags[3], bool& linearEdges) = 0;
    virtual void GetOutputQuad(uint64_t faceHandle, uint64_t i, int64_t tags[4], bool& linearEdges) = 0;
    // Element counts of the current volume.
    virtual void GetElementCounts(uint64_t& tets, uint64_t& pyramids, uint64_t& wedges, uint64_t& hexas) = 0;
    virtual void GetTetra(uint64_t i, int64_t& ignored, int64_t tags[4]) = 0;
    virtual void GetPyramid(uint64_t i, int64_t& ignored, int64_t tags[5]) = 0;
    virtual void GetWedge(uint64_t i, int64_t& ignored, int64_t tags[6]) = 0;
    virtual void GetHexa(uint64_t i, int64_t& ignored, int64_t tags[8]) = 0;

protected:
    ~IBLMMVolumeMesher() = default;
};

class IBLMMSurfaceMesher : public virtual IBLMMInput {
public:
    virtual void SetBoundaryLayerEdge(int64_t edgeId, int64_t faceId, bool typeIsOne, int64_t layers,
                                      double first, double other) = 0;
    virtual void MarkFace(int64_t faceId) = 0;
    // Kept for the layout; never called.
    virtual void ReservedSurfaceA() = 0;
    virtual void SetFaceElementSize(int64_t faceId, int kind, double size) = 0;
    // Kept for the layout; never called.
    virtual void ReservedSurfaceB() = 0;
    // Output face i (the same order as GetNewFace) and its element counts:
    // a first group (the face's remeshed part) and a second group (the
    // layer rows).
    virtual void GetOutputFace(uint64_t i, int64_t& faceTag) = 0;
    virtual void GetOutputCounts(uint64_t i, uint64_t& triangles1, uint64_t& quads1, uint64_t& triangles2,
                                 uint64_t& quads2) = 0;
    virtual void GetTriangle1(uint64_t i, uint64_t k, int64_t tags[3]) = 0;
    virtual void GetQuad1(uint64_t i, uint64_t k, int64_t tags[4]) = 0;
    virtual void GetTriangle2(uint64_t i, uint64_t k, int64_t tags[3]) = 0;
    virtual void GetQuad2(uint64_t i, uint64_t k, int64_t tags[4]) = 0;

protected:
    ~IBLMMSurfaceMesher() = default;
};

// The module's four exported entry points, looked up by these names.
extern "C" {
typedef IBLMMVolumeMesher* (*BLMM_GetMesher3DFunction)();
typedef IBLMMSurfaceMesher* (*BLMM_GetMesher2DFunction)();
typedef void (*BLMM_ReleaseMesher3DFunction)(IBLMMVolumeMesher*);
typedef void (*BLMM_ReleaseMesher2DFunction)(IBLMMSurfaceMesher*);
}

#define BLMM_GET_MESHER_3D "GetBoundaryLayerMesher3D"
#define BLMM_GET_MESHER_2D "GetBoundaryLayerMesher2D"
#define BLMM_RELEASE_MESHER_3D "ReleaseBoundaryLayerMesher3D"
#define BLMM_RELEASE_MESHER_2D "ReleaseBoundaryLayerMesher2D"

#endif
