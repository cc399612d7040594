// Builds a reference node-loop family in the library as the node-loop
// mesher leaves it: the family made through the mesh-geometry factory, its
// scale factor set, its interior nodes and elements made by the family, and
// every node keeping its (x, y) as its (u,v) for the family (the reference
// regions lie in a plane z = constant).
#ifndef QOR_NODE_LOOP_FAMILY_BUILDER_H
#define QOR_NODE_LOOP_FAMILY_BUILDER_H

#include <vector>

#include "CMeshGeomFactory.h"
#include "IMeshGeometry.h"
#include "IMeshNodeLoopFamily.h"
#include "INode.h"
#include "ReferenceNodeLoopFamilies.h"

namespace qorhost {

// The family, filed in the mesh database under its id; null when the
// factory makes none.
inline IMeshNodeLoopFamily* buildNodeLoopFamily(CMeshGeomFactory& factory, const ReferenceNodeLoopFamily& ref)
{
    const int nLoops = static_cast<int>(ref.loopCounts.size());
    IMeshNodeLoopFamily* family = nullptr;
    if (ref.imprint) {
        std::vector<double> uv;
        for (int k = 0; k < ref.numLoopNodes(); ++k) {
            uv.push_back(ref.loopPoints[3 * k]);
            uv.push_back(ref.loopPoints[3 * k + 1]);
        }
        family = factory.createMeshNodeLoopImprintFamily(ref.id, nLoops, ref.loopCounts.data(), ref.loopIds.data(),
                                                         uv.data(), 0, 1.0);
    } else {
        family = factory.createMeshNodeLoopFamily(ref.id, nLoops, ref.loopCounts.data(), ref.loopIds.data(),
                                                  ref.loopPoints.data(), 0, 1.0);
    }
    if (family == nullptr)
        return nullptr;
    family->setScaleFactor(ref.scaleFactor);

    std::vector<INode*> nodes(static_cast<size_t>(family->queryNumNodes()));
    nodes.resize(static_cast<size_t>(family->getNodes(nodes.data())));
    for (const auto& p : ref.interior)
        nodes.push_back(family->createNodeAtPoint(p.data()));
    auto* owner = dynamic_cast<IMeshGeometry*>(family);
    for (INode* node : nodes) {
        double xyz[3] = {0.0, 0.0, 0.0};
        node->queryCoordinates(xyz);
        node->setParametricLocation(owner, xyz[0], xyz[1]);
    }
    for (const std::vector<int>& corners : ref.elements) {
        std::vector<INode*> elementNodes;
        for (int index : corners)
            elementNodes.push_back(nodes[static_cast<size_t>(index)]);
        if (elementNodes.size() == 3)
            family->createTria(elementNodes.data(), 0);
        else
            family->createQuad(elementNodes.data());
    }
    return family;
}

}  // namespace qorhost

#endif
