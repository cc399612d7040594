// Two free edges that must carry the same node distribution: one of them is
// meshed, its element edges are locked, and its nodes are copied onto the
// other in the same or the opposite sense.
#ifndef QOR_FREE_MATCH_EDGE_PAIR_H
#define QOR_FREE_MATCH_EDGE_PAIR_H

class IMeshEdge;

class qorFreeMatchEdgePair {
public:
    // Meshes the pair once.  The source is `partner` unless `partner` is not
    // meshed and either `first` is meshed or no face of `partner` gives a
    // face value; the other edge receives the source's nodes.  Returns the
    // meshing status of the source (0 success), or 0 when a frozen edge or
    // two meshed edges leave nothing to do.
    int meshPair(bool sameSense);

    IMeshEdge* first = nullptr;
    IMeshEdge* partner = nullptr;
};

#endif
