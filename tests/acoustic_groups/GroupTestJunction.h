// A junction node at the origin with side copies whose far points lie at
// chosen angles about the z axis, and the small table edits that make a side
// copy touch an edge, weigh as a copy of non-manifold edges, or pair its
// element with another one.  The side copies of one test lie within 100 tol
// of each other, so every merge of two or three places the merged node at
// the first copy's position and the groups show in the shared merged nodes.
#ifndef QOR_TEST_GROUPTESTJUNCTION_H
#define QOR_TEST_GROUPTESTJUNCTION_H

#include "KWZRuvMushroomProgressReporter.h"
#include "KWZRuvVolMesh.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace grouptest {

constexpr double kTol = 1e-7;
constexpr double kPi = 3.14159265358979323846;

// Keeps every message the volumizer sends.
class CaptureReporter : public KWZRuvVolProgressReporter {
public:
    void ReportMessage(const char* text) override { lines.emplace_back(text); }
    void Flush() override { ++flushes; }
    std::vector<std::string> lines;
    int flushes = 0;
};

inline std::unique_ptr<KWZRuvVolMesh> emptyMesh()
{
    return std::make_unique<KWZRuvVolMesh>(KWZNodeSet{}, KWZEdgeHashSet{}, KWZElementList{},
                                           KWZNodeHashMap<KWZElementSet>{}, KWZNodeHashMap<KWZEdgeHashSet>{},
                                           KWZEdgeHashMap<KWZElementSet>{});
}

// The point at distance 1 from the z axis whose signed angle about the axis
// from the origin to (0, 0, 1), measured from the +x half-plane, is alpha.
inline KWZVec3 around(double alpha, double z = 0.0) { return {std::cos(alpha), -std::sin(alpha), z}; }

inline KWZEdgePtr edgeBetween(const KWZNodePtr& a, const KWZNodePtr& b) { return KWZCftMake<KWZNIB3DEdge>(a, b); }

inline KWZDomainPtr newDomain() { return KWZCftMake<KWZRuvVolDomain>(KWZElementList{}, KWZEdgeHashSet{}); }

struct Junction {
    std::unique_ptr<KWZRuvVolMesh> mesh = emptyMesh();
    KWZRuvVolJunction junction;
    KWZNodePtr n = KWZMakeNode({0.0, 0.0, 0.0}, 7);
    KWZNodePtr axis = KWZMakeNode({0.0, 0.0, 1.0}, 8);
    // Every side copy stands here unless a test says otherwise.
    KWZVec3 copyAt{0.25, 0.25, 0.0};

    Junction() { junction.node = n; }

    // Appends a record whose side copy has point1 at angle alpha (and point2
    // at angle alpha2 when given); returns the side copy.
    KWZNodePtr addRecord(double alpha, const double* alpha2 = nullptr)
    {
        MergeRecord record;
        record.node = KWZMakeNode(copyAt);
        record.point1 = KWZMakeNode(around(alpha));
        if (alpha2)
            record.point2 = KWZMakeNode(around(*alpha2));
        junction.records.push_back(record);
        return record.node;
    }

    // The reference line runs from n to axis through a chosen edge of a
    // coplanar junction (no grouping edge) or of a corner junction.
    void chooseCoplanar() { junction.coplanarChosenEdge = edgeBetween(n, axis); }
    KWZEdgePtr chooseCorner()
    {
        junction.cornerChosenEdge = edgeBetween(n, axis);
        return junction.cornerChosenEdge;
    }

    // Gives the side copy an edge that some domain holds as its side-A copy
    // of E, so the copy touches E.
    void makeTouch(const KWZNodePtr& copy, const KWZEdgePtr& E)
    {
        const KWZEdgePtr G = edgeBetween(copy, KWZMakeNode({3.0, 3.0, 3.0}));
        const KWZDomainPtr domain = newDomain();
        domain->sideAEdges[E] = G;
        domain->sideBEdges[E] = edgeBetween(KWZMakeNode({4.0, 4.0, 4.0}), KWZMakeNode({5.0, 5.0, 5.0}));
        mesh->nodeEdges[copy].insert(G);
        mesh->edgeDomains[G].push_back(domain);
    }

    // An edge at n used by a single element: a boundary edge meets n.
    void addBoundaryEdge()
    {
        const KWZNodePtr w = KWZMakeNode({-1.0, 0.5, 0.0});
        const KWZEdgePtr edge = edgeBetween(n, w);
        mesh->nodeEdges[n].insert(edge);
        mesh->edgeElements[edge].insert(KWZMakeElement({n, w, KWZMakeNode({-1.0, -0.5, 0.0})}));
    }

    // The record of the given side copy (the records are reordered).
    const MergeRecord& recordOf(const KWZNodePtr& copy) const
    {
        for (const MergeRecord& record : junction.records)
            if (record.node == copy)
                return record;
        static const MergeRecord none;
        return none;
    }
    KWZNodePtr mergedOf(const KWZNodePtr& copy) const { return recordOf(copy).mergedNode; }

    void run(KWZRuvVolProgressReporter* reporter = nullptr)
    {
        mesh->OrderAndGroupRecords(junction, reporter, kTol);
    }
};

}  // namespace grouptest

#endif
