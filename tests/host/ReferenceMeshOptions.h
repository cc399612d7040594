// Settable meshing options of the reference host: the element shape, the
// 2-D mesher option and the option flags the host's mesh options answer,
// and the element size, shape, order and mid-node status its faces answer.
#ifndef QOR_REFERENCE_MESH_OPTIONS_H
#define QOR_REFERENCE_MESH_OPTIONS_H

#include <map>

namespace qorhost {

struct ReferenceHost;

struct ReferenceMeshOptions {
    // Host mesh options (the defaults are those of the reference host).
    int elementShape = 3;
    int mesherOption = -1;
    int optionFlags = 0;
    // Face answers: element size by host face id (a face without an entry
    // takes defaultFaceSize; 0 or less leaves the host's default answer),
    // element type and order of every face.
    std::map<int, double> faceSizes;
    double defaultFaceSize = 0.0;
    int faceElementType = 3;
    int faceElementOrder = 1;
    // Mid-node status of every face: 0 places mid-nodes on the geometry,
    // any other value keeps them at the straight mid-point.
    int faceMidnodeStatus = 0;

    // Sets the host's answers from these values (copied: later changes
    // need another install).
    void install(ReferenceHost& host) const;
};

}  // namespace qorhost

#endif
