// Boundary-layer definitions of a reference host's volumes: which faces of a
// volume carry layers and their settings, and the host's layer options as
// plain values.  The box's faces are in ReferenceGeometry::boxVolume's order
// (z = 0 first), the cylinder's its two sides first, then the two discs.
#ifndef QOR_REFERENCE_VOLUME_LAYERS_H
#define QOR_REFERENCE_VOLUME_LAYERS_H

#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ReferenceGeometry.h"
#include "ReferenceHost.h"

namespace qorhost {

// One face's layer settings as the host answers them.
struct FaceLayerDefinition {
    int type = 1;
    int layers = 3;
    double first = 0.05;
    double other = 1.2;
};

// The host's layer options; the defaults are the flat adapter's.
struct BoundaryLayerOptionValues {
    int elementOrder = 1;
    bool flag0 = false;
    double value0 = 0.0;
    double value1 = 0.0;
    bool flag1 = false;
    double value2 = 0.0;
    bool flag2 = false;
    double value3 = 0.0;
    double value4 = 120.0;
    double value5 = 0.0;
    double value6 = 3.0;
    bool flag5 = false;

    void install(ReferenceHost& host) const
    {
        const BoundaryLayerOptionValues v = *this;
        host.blOptions.on_queryBoundaryLayerElementOrder = [v] { return v.elementOrder; };
        host.blOptions.on_queryBoolOption0 = [v](double* a, double* b) {
            *a = v.value0;
            *b = v.value1;
            return v.flag0;
        };
        host.blOptions.on_queryBoolOption1 = [v](double* c) {
            *c = v.value2;
            return v.flag1;
        };
        host.blOptions.on_queryBoolOption2 = [v](double* d) {
            *d = v.value3;
            return v.flag2;
        };
        host.blOptions.on_queryDoubleOption4 = [v] { return v.value4; };
        host.blOptions.on_queryDoubleOption5 = [v] { return v.value5; };
        host.blOptions.on_queryDoubleOption6 = [v] { return v.value6; };
        host.blOptions.on_queryBoolOption5 = [v] { return v.flag5; };
    }
};

// Layer faces per volume (host ids); the host answers queryBoundaryLayer
// from them and false for every other (volume, face) pair.
class ReferenceVolumeLayers {
public:
    void add(int volumeId, int faceId, const FaceLayerDefinition& definition = {})
    {
        m_zFaces[{volumeId, faceId}] = definition;
    }
    // Every face of the volume.
    void addAll(const ReferenceGeometry::Volume& volume, const FaceLayerDefinition& definition = {})
    {
        for (int face : volume.faces)
            add(volume.id, face, definition);
    }
    // The faces at the given positions of the volume's face list.
    void addAt(const ReferenceGeometry::Volume& volume, const std::vector<size_t>& positions,
               const FaceLayerDefinition& definition = {})
    {
        for (size_t position : positions)
            if (position < volume.faces.size())
                add(volume.id, volume.faces[position], definition);
    }
    bool empty() const { return m_zFaces.empty(); }

    void install(ReferenceHost& host) const
    {
        const std::map<std::pair<int, int>, FaceLayerDefinition> faces = m_zFaces;
        host.meshFace.on_queryBoundaryLayer = [faces](int volumeId, int faceId, int* type, int* layers,
                                                      double* first, double* other) {
            const auto found = faces.find({volumeId, faceId});
            if (found == faces.end())
                return false;
            *type = found->second.type;
            *layers = found->second.layers;
            *first = found->second.first;
            *other = found->second.other;
            return true;
        };
    }

    // The box with layers on every face, on its bottom face (z = 0) alone,
    // and the cylinder with layers on its two sides.
    static ReferenceVolumeLayers boxEveryFace(const ReferenceGeometry& box, const FaceLayerDefinition& definition = {})
    {
        ReferenceVolumeLayers layers;
        layers.addAll(box.volumes().front(), definition);
        return layers;
    }
    static ReferenceVolumeLayers boxBottomFace(const ReferenceGeometry& box, const FaceLayerDefinition& definition = {})
    {
        ReferenceVolumeLayers layers;
        layers.addAt(box.volumes().front(), {0}, definition);
        return layers;
    }
    static ReferenceVolumeLayers cylinderSides(const ReferenceGeometry& cylinder,
                                               const FaceLayerDefinition& definition = {})
    {
        ReferenceVolumeLayers layers;
        layers.addAt(cylinder.volumes().front(), {0, 1}, definition);
        return layers;
    }

private:
    std::map<std::pair<int, int>, FaceLayerDefinition> m_zFaces;
};

}  // namespace qorhost

#endif
