// Placement of dependent locations through a host coordinate system: one
// anchor pair (a source point and the point it goes to) fixes the motion,
// which is then applied to any source location.
#ifndef QOR_CAEUTILS_TRANSFORM_DEPENDENT_LOCATIONS_H
#define QOR_CAEUTILS_TRANSFORM_DEPENDENT_LOCATIONS_H

// The host's coordinate-system block (CSYS_s) is part of the host interface.
#include "qor/qor_csys.h"

namespace TYX::CaeUtils {

enum CsysType : int {
    CSYS_RECTANGULAR = 0,
    CSYS_CYLINDRICAL = 1,
    CSYS_SPHERICAL = 2,
    CSYS_NONE = 3,
};

class TransformDependentLocations {
public:
    // Rectangular: the translation from source to target anchor.
    // Cylindrical: the rotation about the system's third axis (through its
    // origin) that carries the source anchor's angle to the target's.
    // Spherical: the rotation about the system's origin that turns the
    // source anchor's direction into the target anchor's.
    // Throws std::invalid_argument for any other kind, a degenerate axis or
    // a spherical anchor at the origin.
    TransformDependentLocations(const CSYS_s& csys, CsysType kind, const double sourceAnchor[3],
                                const double targetAnchor[3]);

    // The location the source location goes to.
    void GetTransformedLoc(const double source[3], double target[3]) const;

private:
    // The rotation of cosine c and sine s about the unit axis through origin.
    void setRotation(const double origin[3], const double axis[3], double c, double s);
    void setSphericalRotation(const double origin[3], const double sourceAnchor[3], const double targetAnchor[3]);

    double m_adMatrix[9];
    double m_adTranslation[3];
};

}  // namespace TYX::CaeUtils

#endif
