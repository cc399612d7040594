// A medial object with no axis: every query answers 0 or nothing. Test fakes
// derive from it and override only what they hand out.
#pragma once

#include <map>
#include <set>
#include <vector>

#include "IMedialObject.h"

// Implements the IMedialObject interface without holding any state: no method reads or writes its
// arguments, so a caller's lists, maps and record arrays come back exactly as they went in.
struct NullMedialObject : IMedialObject {
    int compute2DMedialObject() override { return 0; }
    // Counts and getters do not consult each other, so a fake that hands out edges must override
    // both for them to agree.
    int queryNumMedialEdges() override { return 0; }
    int getMedialEdges(MedialEdgeList&) override { return 0; }
    int queryNumMedialVertices() override { return 0; }
    int getMedialVertices(MedialVertexList&) override { return 0; }
    // Drops the flag: isPruned() still answers false after setPruned(true).
    void setPruned(bool) override {}
    bool isPruned() override { return false; }
    int copyMedialEdges(MedialEdgeRecord*) override { return 0; }
    int copyMedialVertices(MedialVertexRecord*) override { return 0; }
    int queryNumMedialSegments() override { return 0; }
    int getMedialSegments(MedialEdgeList&) override { return 0; }
    int copyMedialSegments(MedialEdgeRecord*) override { return 0; }
    int queryNumReserved() override { return 0; }
    // The cut map is not cleared, so entries already in it survive the 0 answer.
    int computeJunctionCuts(std::map<int, std::vector<int>>&, const std::set<int>&) override { return 0; }
    int copyReservedPairs(int (*)[2]) override { return 0; }
    int computeStripCuts(std::map<int, std::vector<int>>&, const std::map<int, std::vector<double>>&,
                         double) override
    {
        return 0;
    }
    int computeLoopCuts(std::map<int, std::vector<int>>&, const std::map<int, std::vector<double>>&, double,
                        int) override
    {
        return 0;
    }
    void dumpMedialObject() override {}
};
