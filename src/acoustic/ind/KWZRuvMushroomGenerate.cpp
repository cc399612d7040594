// The mushroom surface: fold-back tube, annulus, sphere zone, cylinder and
// cap, built by the part meshers and stitched into one surface whose only
// free boundary is the ring of the opening.
#include "KWZRuvMushroomMesh.h"

#include "KWZRuvCylinder.h"
#include "KWZRuvPartCounts.h"
#include "KWZRuvPolygon.h"
#include "KWZRuvSpherePart.h"
#include "qorReportChannels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

// Appends a part's nodes to the model's node set and its elements, in serial
// order, to the model's element list.
void KWZRuvAddPart(KWZRuvMushroomMesh& mesh, const KWZNodeSet& partNodes, const KWZElementSet& partElements)
{
    mesh.nodes.insert(partNodes.begin(), partNodes.end());
    mesh.elements.insert(mesh.elements.end(), partElements.begin(), partElements.end());
}

// Every element that uses oldNode takes newNode in its place and is recorded
// for newNode.
void KWZRuvMoveElements(KWZRuvMushroomMesh& mesh, const KWZNodePtr& oldNode, const KWZNodePtr& newNode)
{
    const auto found = mesh.nodeElements.find(oldNode);
    if (found == mesh.nodeElements.end())
        return;
    KWZElementSet& target = mesh.nodeElements[newNode];
    for (const KWZElementPtr& element : found->second) {
        element->ReplaceNode(oldNode, newNode);
        target.insert(element);
    }
}

// Replaces the nodes of ring `first` (and of ring `second` at the matching
// position, when both rings have the same count) by new nodes at the
// positions of `first`'s nodes.  reversed: the rings run in opposite senses.
void KWZRuvFuseRings(KWZRuvMushroomMesh& mesh, const KWZNodeList& first, const KWZNodeList& second, bool reversed)
{
    const std::size_t k = first.size();
    const bool matching = second.size() == k;
    for (std::size_t i = 0; i < k; ++i) {
        KWZNodePtr fused = KWZMakeNode(first[i]->Position());
        KWZRuvMoveElements(mesh, first[i], fused);
        if (matching) {
            const std::size_t j = reversed ? (k - i) % k : i;
            KWZRuvMoveElements(mesh, second[j], fused);
        }
        mesh.nodes.insert(std::move(fused));
    }
}

void KWZRuvEraseNodes(KWZNodeSet& nodeSet, const KWZNodeList& ring)
{
    for (const KWZNodePtr& node : ring)
        nodeSet.erase(node);
}

// Appends the bridge quadrilateral, or, when it turns the other way at one
// corner (a ring far from round puts a node of one ring well inside the
// other's), the two triangles that split it from that corner.
void KWZRuvAddBridge(const KWZNodeList& quad, KWZNodeList& triangle, KWZElementList& made)
{
    KWZVec3 p[4];
    for (std::size_t k = 0; k < 4; ++k)
        p[k] = quad[k]->Position();
    const KWZVec3 normal = KWZVecAdd(KWZVecCross(KWZVecSub(p[1], p[0]), KWZVecSub(p[2], p[0])),
                                     KWZVecCross(KWZVecSub(p[2], p[0]), KWZVecSub(p[3], p[0])));
    std::size_t reflex = 4;
    for (std::size_t k = 0; k < 4; ++k) {
        const KWZVec3 corner = KWZVecCross(KWZVecSub(p[(k + 1) % 4], p[k]), KWZVecSub(p[(k + 3) % 4], p[k]));
        if (!(KWZVecDot(corner, normal) > 0.0)) {
            reflex = k;
            break;
        }
    }
    if (reflex == 4) {
        made.push_back(KWZMakeElement(quad));
        return;
    }
    for (std::size_t t = 1; t <= 2; ++t) {
        triangle[0] = quad[reflex];
        triangle[1] = quad[(reflex + t) % 4];
        triangle[2] = quad[(reflex + t + 1) % 4];
        made.push_back(KWZMakeElement(triangle));
    }
}

// Closes the annulus between the tube's end and the zone's fold ring.  a, b:
// the matching rings on the fold circle (a the smaller); aMesh, bMesh: the
// rings whose nodes the elements use, position by position.
void KWZRuvStitch(const KWZNodeList& a, const KWZNodeList& b, const KWZNodeList& aMesh, const KWZNodeList& bMesh,
                  KWZElementList& made)
{
    const std::size_t na = a.size();
    if (na == 0 || b.empty())
        return;

    std::vector<KWZVec3> aPos(na);
    for (std::size_t k = 0; k < na; ++k)
        aPos[k] = a[k]->Position();

    // Each node of b goes to its nearest node of a (lowest position on ties).
    std::vector<std::vector<std::size_t>> lists(na);
    for (std::size_t j = 0; j < b.size(); ++j) {
        const KWZVec3 p = b[j]->Position();
        std::size_t nearest = 0;
        double best = KWZVecDistance(p, aPos[0]);
        for (std::size_t k = 1; k < na; ++k) {
            const double dist = KWZVecDistance(p, aPos[k]);
            if (dist < best) {
                best = dist;
                nearest = k;
            }
        }
        lists[nearest].push_back(j);
    }

    // Each list runs away from the node of a before its own.
    for (std::size_t k = 0; k < na; ++k) {
        std::vector<std::size_t>& list = lists[k];
        if (list.size() < 2)
            continue;
        const KWZVec3& before = aPos[(k + na - 1) % na];
        std::stable_sort(list.begin(), list.end(), [&](std::size_t x, std::size_t y) {
            return KWZVecDistance(b[x]->Position(), before) < KWZVecDistance(b[y]->Position(), before);
        });
    }

    KWZNodeList triangle(3);
    KWZNodeList quad(4);
    // Fans from each node of a over its consecutive partners.
    for (std::size_t k = 0; k < na; ++k) {
        const std::vector<std::size_t>& list = lists[k];
        for (std::size_t e = 1; e < list.size(); ++e) {
            triangle[0] = bMesh[list[e - 1]];
            triangle[1] = bMesh[list[e]];
            triangle[2] = aMesh[k];
            made.push_back(KWZMakeElement(triangle));
        }
    }

    // Bridges between consecutive nodes of a.
    for (std::size_t k = 0; k < na; ++k) {
        const std::size_t next = (k + 1) % na;
        if (lists[k].empty()) {
            // Two neighbours without partners: the bridge takes the first
            // partner of the next node of a that has one.
            std::size_t donor = next;
            while (lists[donor].empty())
                donor = (donor + 1) % na;
            const std::size_t j = lists[donor].front();
            triangle[0] = aMesh[k];
            triangle[1] = bMesh[j];
            triangle[2] = aMesh[next];
            made.push_back(KWZMakeElement(triangle));
            lists[k].push_back(j);
        } else if (lists[next].empty()) {
            const std::size_t j = lists[k].back();
            triangle[0] = aMesh[k];
            triangle[1] = bMesh[j];
            triangle[2] = aMesh[next];
            made.push_back(KWZMakeElement(triangle));
            lists[next].push_back(j);
        } else {
            quad[0] = aMesh[k];
            quad[1] = bMesh[lists[k].back()];
            quad[2] = bMesh[lists[next].front()];
            quad[3] = aMesh[next];
            KWZRuvAddBridge(quad, triangle, made);
        }
    }
}

} // namespace

KWZNodeList KWZRuvMushroomMesh::WalkRing(const KWZNodePtr& first) const
{
    KWZNodeList walked;
    if (!first)
        return walked;
    walked.push_back(first);
    KWZRuvEdgeSet visited;
    KWZNodePtr current = first;
    // A ring that passed the ring check closes after one step per node; the
    // bound keeps any other input from walking forever.
    for (std::size_t steps = 0; steps < nodes.size(); ++steps) {
        const auto entry = nodeEdges.find(current);
        if (entry == nodeEdges.end())
            break;
        const KWZEdgeList& edgesOfNode = entry->second.Edges();
        KWZEdgePtr edge;
        if (!edgesOfNode.empty() && !visited.contains(edgesOfNode[0]))
            edge = edgesOfNode[0];
        else if (edgesOfNode.size() > 1 && !visited.contains(edgesOfNode[1]))
            edge = edgesOfNode[1];
        if (!edge)
            break;
        visited.insert(edge);
        current = edge->GetOtherNode(current);
        if (current == first)
            break;
        walked.push_back(current);
    }
    return walked;
}

KWZNodeList KWZRuvMushroomMesh::OrderedRing() const
{
    KWZNodeList ordered;
    if (ringNodes.empty())
        return ordered;
    ordered.push_back(ringNodes.front());
    const auto originalOfStart = originalOf.find(ringNodes.front());
    if (originalOfStart == originalOf.end())
        return ordered;
    const KWZNodeList walked = WalkRing(originalOfStart->second);
    for (std::size_t i = 1; i < walked.size(); ++i) {
        const auto projected = projectedOf.find(walked[i]);
        if (projected == projectedOf.end())
            break;
        ordered.push_back(projected->second);
    }
    return ordered;
}

void KWZRuvMushroomMesh::Generate(KWZRuvMushroomProgressReporter* /*pzReporter*/, double /*tol*/)
{
    if (ringNodes.empty() || !centre)
        throw QOR_OPEN_DUCT_NOT_A_RING;

    // Sizes.
    const KWZVec3 origin = centre->Position();
    const KWZNodePtr& p0 = ringNodes.front();
    const KWZVec3 d0 = Normalize(KWZVecSub(p0->Position(), origin));
    double rMax = 0.0;
    for (const KWZNodePtr& node : ringNodes)
        rMax = std::max(rMax, KWZVecDistance(node->Position(), origin));
    const double foldRadius = rMax + foldBackOffset + 0.5 * meanEdgeLength;
    const double R = radius;
    char line[200];
    if (!(R >= foldRadius)) {
        std::snprintf(line, sizeof line,
                      "  The mushroom radius %g is smaller than the fold radius %g it has to reach.\n", R, foldRadius);
        qorLogWrite(1, line);
        throw QOR_OPEN_DUCT_RADIUS_TOO_SMALL;
    }
    const double h = std::sqrt(R * R - foldRadius * foldRadius);
    const double cylinderLength = foldBackDistance - h;
    if (!(cylinderLength >= 0.0)) {
        std::snprintf(line, sizeof line,
                      "  The fold back distance %g is shorter than the sphere zone's height %g.\n", foldBackDistance,
                      h);
        qorLogWrite(1, line);
        throw QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT;
    }
    // Without a positive element size no sphere ring gets a node count.
    if (!(elementSize > 0.0))
        throw QOR_OPEN_DUCT_FOLD_BACK_DISTANCE_TOO_SHORT;
    const unsigned nCyl = KWZRuvRoundCount(2.0 * std::numbers::pi * R / elementSize);
    const KWZVec3 m = KWZVecMul(normal, -1.0);

    // Ring order.
    KWZNodeList ordered = OrderedRing();
    std::vector<KWZNodePtr> inputOfOrdered;
    inputOfOrdered.reserve(ordered.size());
    for (const KWZNodePtr& node : ordered) {
        const auto found = originalOf.find(node);
        inputOfOrdered.push_back(found == originalOf.end() ? KWZNodePtr() : found->second);
    }

    // Tube.
    KWZNodeList t1, tf, tl;
    {
        KWZNodeSet partNodes;
        KWZElementSet partElements;
        KWZRuvPolygon tube(ordered);
        tube.Extrude(centre, foldBackOffset, foldBackDistance, meanEdgeLength, m, foldRadius, partNodes,
                     partElements, t1, tf, tl);
        KWZRuvAddPart(*this, partNodes, partElements);
    }

    // Cylinder.
    KWZNodeList c0, cl;
    {
        KWZNodeSet partNodes;
        KWZElementSet partElements;
        KWZRuvCylinder cylinder(centre, R, m, d0, cylinderLength);
        cylinder.Mesh(nCyl, partNodes, partElements, c0, cl);
        KWZRuvAddPart(*this, partNodes, partElements);
    }

    // Spheres: the cap in front of the opening, the zone about the end of
    // the cylinder.
    KWZNodeList s0, capLast, z0, zf;
    {
        const KWZNodePtr zoneCentre = KWZMakeNode(KWZVecAdd(origin, KWZVecMul(m, cylinderLength)));
        KWZRuvSpherePart capPart(centre, R, normal, d0);
        KWZRuvSpherePart zonePart(zoneCentre, R, m, d0, foldRadius);
        KWZNodeSet capNodes, zoneNodes;
        KWZElementSet capElements, zoneElements;
        capPart.Mesh(elementSize, capNodes, capElements, s0, capLast);
        zonePart.Mesh(elementSize, zoneNodes, zoneElements, z0, zf);
        KWZRuvAddPart(*this, capNodes, capElements);
        KWZRuvAddPart(*this, zoneNodes, zoneElements);
    }

    // Node to elements.
    for (const KWZElementPtr& element : elements)
        for (const KWZNodePtr& node : element->nodes)
            nodeElements[node].insert(element);

    // The tube's first layer starts at the input ring itself.
    for (std::size_t i = 0; i < t1.size() && i < inputOfOrdered.size(); ++i)
        if (inputOfOrdered[i])
            KWZRuvMoveElements(*this, t1[i], inputOfOrdered[i]);

    // Fuse cap and cylinder (opposite senses), zone and cylinder (same sense).
    KWZRuvFuseRings(*this, s0, c0, true);
    KWZRuvFuseRings(*this, z0, cl, false);

    KWZRuvEraseNodes(nodes, t1);
    KWZRuvEraseNodes(nodes, s0);
    KWZRuvEraseNodes(nodes, c0);
    KWZRuvEraseNodes(nodes, z0);
    KWZRuvEraseNodes(nodes, cl);

    // Stitch the tube's end to the zone across the annulus of the fold plane.
    KWZElementList stitched;
    if (tf.size() < zf.size())
        KWZRuvStitch(tf, zf, tl, zf, stitched);
    else
        KWZRuvStitch(zf, tf, zf, tl, stitched);
    elements.insert(elements.end(), stitched.begin(), stitched.end());
    KWZRuvEraseNodes(nodes, tf);
}
