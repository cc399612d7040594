// The hex-sweep mesher as the volume requests and the surface meshers see
// it: bind a volume with its target faces, sweep volumes, and answer what
// the source side of the running sweep holds.
#ifndef QOR_IQOR_HEX_SWEEP_MESHER_H
#define QOR_IQOR_HEX_SWEEP_MESHER_H

class IElement;
class IMeshFace;
class IMeshVolume;
class INode;

class IqorHexSweepMesher {
public:
    virtual ~IqorHexSweepMesher() = default;
    virtual int mesh(int count, IMeshVolume** volumes) = 0;
    virtual int setSweepVolume(IMeshVolume* volume, int numTargetFaces, IMeshFace** targetFaces) = 0;
    virtual IMeshVolume* getSweepVolume() = 0;
    virtual int queryNumTargetFaces() = 0;
    virtual int getTargetFaces(IMeshFace** out) = 0;
    virtual int queryNumSourceFaces() = 0;
    virtual int getSourceFaces(IMeshFace** out) = 0;
    virtual bool areSourceFacesFrozen() = 0;
    virtual int getSrcFacesMeshStatus() = 0;
    virtual int queryNumSourceElements() = 0;
    virtual int getSourceElements(IElement** out) = 0;
    virtual int queryNumSourceBoundaryNodes() = 0;
    virtual int getSourceBoundaryNodes(INode** out) = 0;
    virtual int queryNumSourceInteriorNodes() = 0;
    virtual int getSourceInteriorNodes(INode** out) = 0;
    virtual int queryNumSourceNodes() = 0;
    virtual int rediscretiseForParity() = 0;
    virtual int checkMultiSourceFaceParity() = 0;
    virtual bool hasSingleSourceWithBoundaryLayerEdges() { return false; }
};

#endif
