// The end of a face request: a face the host was told failed during the
// request (or whose edge or vertex it was told failed) is not handed back
// as meshed because a later attempt of the same request passed.
#ifndef QOR_FACE_FAILURE_HOLD_H
#define QOR_FACE_FAILURE_HOLD_H

#include <vector>

// For each face of the request (host ids) that the host was told failed
// while the request's fatal log ran: the face stands as meshed only when
// the failure was the face's own (not "Bad input", no failed edge or
// vertex of it), a later attempt meshed it, the final check of face meshes
// holds on it and its points still pass the check of the host's points.
// Otherwise its interior mesh goes, it is marked failed, its failure is
// recorded again for the host's queries (an attempt clears the records of
// the faces it retries) and a request that would answer 0 answers the
// first code the host was told of the face or of its edges or vertices.
// Answers the request's code.
int qorHoldToldFaceFailures(const std::vector<int>& faceIds, int result);

#endif
