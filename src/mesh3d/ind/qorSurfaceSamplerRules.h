// Small edge queries shared by the sampler's edge rules and parity walk.
#ifndef QOR_QOR_SURFACE_SAMPLER_RULES_H
#define QOR_QOR_SURFACE_SAMPLER_RULES_H

class IMeshEdge;

namespace qorSamplerRules {

// An edge's requested count when it has none.
constexpr int kNoRequest = -1;

// Whether the edge asks for at least a number of elements not applied yet
// (a negative request other than "none").
bool hasPendingRequest(IMeshEdge* edge);
// Whether the edge carries no request at all.
bool hasNoRequest(IMeshEdge* edge);

// The edge's constrained element count: its fixed count, 0 when it has none.
int constrainedCount(IMeshEdge* edge);

// An edge of a match pair stands for its master where the rules count
// requests: a node-sharing slave answers its master edge.
IMeshEdge* requestCarrier(IMeshEdge* edge);

// Drops the edge's count request and lets its target count be computed
// again.
void clearRequest(IMeshEdge* edge);

}  // namespace qorSamplerRules

#endif
