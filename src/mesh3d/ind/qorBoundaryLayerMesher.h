// The boundary-layer mesher singleton.
// Until its subsystem is part of the build, asking for the instance fails
// with code 3 and no instance ever exists.
#ifndef QOR_QORBOUNDARYLAYERMESHER_H
#define QOR_QORBOUNDARYLAYERMESHER_H

class IMeshFace;

class qorBoundaryLayerMesher {
public:
    static qorBoundaryLayerMesher* getInstance();
    static void releaseInstance();

    virtual ~qorBoundaryLayerMesher() = default;

    // Boundary-layer flag: set, and kept, once a volume handed to the mesher
    // has a face with a host boundary layer.
    bool queryGlobalBoundaryLayer() const { return m_bGlobalBoundaryLayer != 0; }

    // Whether the face (by workspace id) is among the mesher's faces.
    bool hasFace(IMeshFace* face);

private:
    unsigned char m_bGlobalBoundaryLayer = 0;
};

#endif
