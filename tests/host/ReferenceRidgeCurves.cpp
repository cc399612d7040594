/*
 * Answers the mesh-face support's ridge-curve queries from a table keyed by face host id. The
 * number of curves sizes the counts array and the sum of the counts sizes the flat point arrays,
 * so the three hooks walk one entry in the same order. Each hook looks its face up when it is
 * called, so entries changed after installing take effect.
 */
#include "ReferenceRidgeCurves.h"

#include "ReferenceHost.h"

namespace qorhost {

namespace {

const HostRidgeCurves* find(const ReferenceRidgeCurves* self, int id)
{
    auto it = self->faceRidgeCurves.find(id);
    return it == self->faceRidgeCurves.end() ? nullptr : &it->second;
}

}  // namespace

void ReferenceRidgeCurves::install(ReferenceHost& host) const
{
    const ReferenceRidgeCurves* self = this;
    host.meshFace.on_queryNumRidgeCurveDefs = [self](int id) {
        const HostRidgeCurves* ridges = find(self, id);
        return ridges ? static_cast<int>(ridges->curves.size()) : 0;
    };
    host.meshFace.on_getRidgeCurvePointCounts = [self](int id, int* counts) {
        const HostRidgeCurves* ridges = find(self, id);
        if (!ridges || !counts)
            return;
        for (const HostRidgeCurve& curve : ridges->curves)
            *counts++ = static_cast<int>(curve.points.size());
    };
    host.meshFace.on_getRidgeCurvePoints = [self](int id, int* ids, double* xyz, double* pair) {
        const HostRidgeCurves* ridges = find(self, id);
        if (!ridges)
            return;
        for (const HostRidgeCurve& curve : ridges->curves) {
            for (size_t i = 0; i < curve.points.size(); ++i) {
                // The ids are padded with 0 up to the number of points, which keeps them in step
                // with xyz.
                if (ids)
                    *ids++ = i < curve.ids.size() ? curve.ids[i] : 0;
                if (xyz)
                    for (double c : curve.points[i])
                        *xyz++ = c;
            }
        }
        if (pair) {
            pair[0] = ridges->widths[0];
            pair[1] = ridges->widths[1];
        }
    };
}

}  // namespace qorhost
