// The box shaper: boxes imprinted around mapped holes and touch points, and
// the factory of the mapped-mesh templates for box-with-hole faces.  Only the
// template factory is declared in this build, and it is not built yet.
#ifndef QOR_C_BOX_SHAPER_H
#define QOR_C_BOX_SHAPER_H

class AMeshTemplate;

class CBoxShaper {
public:
    CBoxShaper() = default;
    virtual ~CBoxShaper() = default;
    CBoxShaper(const CBoxShaper&) = delete;
    CBoxShaper& operator=(const CBoxShaper&) = delete;

    // A new template of the given type for the face's loops (owned by the
    // caller), or null: only two-loop faces get one.
    virtual AMeshTemplate* createTemplate(int templateType, int loopCount, const int* loopEnds, const int* nodeIds,
                                          const double* u, const double* v, const double* sizes);
};

#endif
