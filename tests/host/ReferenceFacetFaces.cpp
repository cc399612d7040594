/*
 * Puts table-driven answers in front of a reference host: facet lists, fixed node lines, interior
 * hard points and entity sizes, each looked up by id when the host asks. The hooks hold a bare
 * pointer to this object and read its tables live, so it must stay alive and in place while the
 * host is used. The two facet hooks also keep whatever hook was there before, which is why the
 * model has to be installed first.
 */
#include "ReferenceFacetFaces.h"

#include <algorithm>

#include "ReferenceHost.h"

namespace qorhost {

ReferenceGeometry ReferenceFacetFaces::planarSquare(int segments)
{
    // Fewer than 2 segments become 2 in addPlanarGridFace, so the square has at least one interior
    // facet point.
    ReferenceGeometry g;
    g.addPlanarGridFace({0, 0, 0}, {2, 0, 0}, {0, 2, 0}, segments, segments);
    return g;
}

void ReferenceFacetFaces::install(ReferenceHost& host) const
{
    const ReferenceFacetFaces* self = this;

    // Decided once, at install: with an empty table the model's own facet hooks stay in place, and
    // entries added afterwards go unseen.
    if (!facets.empty()) {
        // Copied before the hooks are replaced; the new ones call these for ids without an entry.
        auto numFacets = host.face.on_queryNumFacets;
        auto getFacets = host.face.on_queryFacets;
        host.face.on_queryNumFacets = [self, numFacets](int id) {
            auto it = self->facets.find(id);
            if (it == self->facets.end())
                return numFacets ? numFacets(id) : 0;
            return static_cast<int>(it->second.size());
        };
        host.face.on_queryFacets = [self, getFacets](int id, int* out) {
            auto it = self->facets.find(id);
            if (it == self->facets.end())
                return getFacets ? getFacets(id, out) : -1;
            for (size_t i = 0; i < it->second.size(); ++i)
                std::copy(it->second[i].begin(), it->second[i].end(), out + 3 * i);
            return static_cast<int>(it->second.size());
        };
    }

    host.meshFace.on_queryNumFaceLines = [self](int id) {
        auto it = self->sections.find(id);
        return it == self->sections.end() ? 0 : static_cast<int>(it->second.size());
    };
    host.meshFace.on_getFaceLineSizes = [self](int id, int* lines, int* counts) {
        auto it = self->sections.find(id);
        if (it == self->sections.end())
            return 0;
        int n = 0;
        // Sizes go out in table order; the line id written here is what on_getFaceLine later
        // matches.
        for (const HostFrozenSection& section : it->second) {
            lines[n] = section.id;
            counts[n] = static_cast<int>(section.nodeIds.size());
            ++n;
        }
        return n;
    };
    host.meshFace.on_getFaceLine = [self](int id, int line, int* nodes, double* points) {
        auto it = self->sections.find(id);
        if (it == self->sections.end())
            return 0;
        for (const HostFrozenSection& section : it->second) {
            if (section.id != line)
                continue;
            for (size_t k = 0; k < section.nodeIds.size(); ++k) {
                nodes[k] = section.nodeIds[k];
                std::copy(section.points[k].begin(), section.points[k].end(), points + 3 * k);
            }
            return static_cast<int>(section.nodeIds.size());
        }
        return 0;
    };

    host.meshFace.on_queryNumInteriorHardPoints = [self](int id) {
        return countHostHardPoints(self->interiorHardPoints, id);
    };
    host.meshFace.on_getInteriorHardPoints = [self](int id, int* ids, double* xyz) {
        return copyHostHardPoints(self->interiorHardPoints, id, ids, xyz);
    };

    host.meshOptions.on_queryEntitySizePair = [self](int key, double* a, double* b) {
        auto it = self->entitySizes.find(key);
        if (it == self->entitySizes.end())
            return false;
        *a = it->second.first;
        *b = it->second.second;
        return true;
    };
}

}  // namespace qorhost
