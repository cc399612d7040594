// The entry of the block shapers: imprints boxes (shaper kind 1) or circles
// on a list of faces in two passes.
#ifndef QOR_A_FACE_IMPRINTER_H
#define QOR_A_FACE_IMPRINTER_H

class IMeshFace;

class AFaceImprinter {
public:
    AFaceImprinter() = default;
    virtual ~AFaceImprinter() = default;

    // First pass over the faces; 0 or an error code.
    virtual int imprintFaces(int count, IMeshFace** faces);
    // Second pass over the faces; 0 or an error code.
    virtual int imprintFacesSecondMode(int count, IMeshFace** faces);
    virtual int queryShaperKind() { return m_iShaperKind; }
    virtual void setShaperKind(int kind) { m_iShaperKind = kind; }

private:
    int m_iShaperKind = 0;
};

#endif
