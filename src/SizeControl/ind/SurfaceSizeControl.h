// The size control of one mesh face: target element sizes over the face.
// The face makes it in its constructor and deletes it with itself.  The
// sizing methods are not in this build yet.
#ifndef SURFACE_SIZE_CONTROL_H
#define SURFACE_SIZE_CONTROL_H

class IMeshFace;

class SurfaceSizeControl {
public:
    explicit SurfaceSizeControl(IMeshFace* face) : m_pzFace(face) {}
    virtual ~SurfaceSizeControl() = default;
    SurfaceSizeControl(const SurfaceSizeControl&) = delete;
    SurfaceSizeControl& operator=(const SurfaceSizeControl&) = delete;

    IMeshFace* queryFace() const { return m_pzFace; }

private:
    IMeshFace* m_pzFace;
};

#endif
