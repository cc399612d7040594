// The entry of the block shapers: runs a box (or circle) shaper on every
// accepted face of a list, in the first imprint mode (imprintFaces) or the
// second (imprintFacesSecondMode).
#ifndef QOR_A_FACE_IMPRINTER_H
#define QOR_A_FACE_IMPRINTER_H

class AImprintShaper;
class IMeshFace;

class AFaceImprinter {
public:
    AFaceImprinter() = default;
    virtual ~AFaceImprinter();
    AFaceImprinter(const AFaceImprinter&) = delete;
    AFaceImprinter& operator=(const AFaceImprinter&) = delete;

    // First pass over the faces: the shaper's shapeFace on each accepted
    // face.  A face's failure does not change the result: 0, or the code of
    // an integer exception raised by the acceptance test or shaper creation
    // (1 for other exceptions).
    virtual int imprintFaces(int count, IMeshFace** faces);
    // The shaper's shapeFace on one face; 1 without a shaper or when an
    // exception leaves the shaper.
    virtual int runShaper(AImprintShaper* shaper, IMeshFace* face);
    // Second pass: the shaper's decomposeFace on each accepted face.
    virtual int imprintFacesSecondMode(int count, IMeshFace** faces);
    virtual int runShaperSecondMode(AImprintShaper* shaper, IMeshFace* face);
    virtual int queryShaperKind();
    // Whether the pass shapes the face: surface meshing (or host patch
    // mode), an imprint candidate, and none of the marks of faces already
    // decomposed or meshed otherwise.
    virtual bool acceptsFace(IMeshFace* face);
    // 0 and 1 box shaper, 2 circle shaper, other kinds no shaper.
    virtual void setShaperKind(int kind);
    virtual int queryShaperKindAgain();
    // A new shaper for the face, owned by the caller, or null.  Kind 0 then
    // takes the kind the new shaper asks for.
    virtual AImprintShaper* createShaper(IMeshFace* face);

private:
    int runPass(int count, IMeshFace** faces, bool secondMode);

    int m_iShaperKind = 0;
};

#endif
