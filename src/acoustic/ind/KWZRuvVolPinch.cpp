// Joining the slabs of domains that touch at single nodes.
#include "KWZRuvVolReplaceCopy.h"

namespace {

// Replaces every copy of the list by one new node at their centroid.
void kwzPinchJoinCopies(KWZRuvVolMesh& mesh, const KWZNodeList& copies, const KWZNodePtr& pinchNode,
                        KWZNewEdgeMap& newEdges)
{
    if (copies.empty())
        return;
    KWZVec3 sum{0.0, 0.0, 0.0};
    for (const KWZNodePtr& copy : copies)
        sum = KWZVecAdd(sum, copy->Position());
    const KWZNodePtr merged = KWZMakeNode(KWZVecDiv(sum, static_cast<double>(copies.size())));
    for (const KWZNodePtr& copy : copies)
        KWZRuvVolReplaceCopy(mesh, copy, merged, pinchNode, newEdges);
}

}  // namespace

void KWZRuvVolMesh::MergePinchNodes()
{
    for (std::size_t p = 0; p < pinchNodes.size(); ++p) {
        const KWZNodePtr n = pinchNodes[p];
        KWZNodeList sideA;
        KWZNodeList sideB;
        KWZDomainList owners;
        if (const auto it = nodeDomains.find(n); it != nodeDomains.end())
            owners = it->second;
        for (const KWZDomainPtr& D : owners) {
            if (!D)
                continue;
            // A node whose two copies are not both set adds nothing.
            auto gather = [&](const KWZNodePtr& x) {
                KWZNodePtr a = D->GetSideANode(x);
                KWZNodePtr b = D->GetSideBNode(x);
                if (a && b) {
                    sideA.push_back(std::move(a));
                    sideB.push_back(std::move(b));
                }
            };
            gather(n);
            for (const KWZNodePtr& x : D->GetNodeDuplicates(n))
                gather(x);
        }
        // Side A and side B share the table of new edges.
        KWZNewEdgeMap newEdges;
        kwzPinchJoinCopies(*this, sideA, n, newEdges);
        kwzPinchJoinCopies(*this, sideB, n, newEdges);
    }
}
