// Doubles of the face imprinter's tests: a shaper that records what it is
// asked, an imprinter handing out such shapers, and small faces that answer
// only what the imprinter and the box shaper ask.
#ifndef BOX_SHAPER_IMPRINTER_DOUBLES_H
#define BOX_SHAPER_IMPRINTER_DOUBLES_H

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "AFaceImprinter.h"
#include "AImprintShaper.h"
#include "CBoxShaper.h"
#include "MeshFaceAdapter.h"
#include "TriangleMapAdapter.h"
#include "qor_error.h"

namespace boxshaper {

// What a recording shaper does when run on a face.
enum class Outcome { Answer, ThrowInt, ThrowNotBuilt, ThrowOther };

struct ShaperLog {
    std::vector<std::string> calls;  // "shape <id>" or "decompose <id>"
    int created = 0;
    int deleted = 0;
};

class RecordingShaper : public AImprintShaper {
public:
    RecordingShaper(ShaperLog* log, Outcome outcome, int answer) : m_pzLog(log), m_eOutcome(outcome), m_iAnswer(answer)
    {
        ++m_pzLog->created;
    }
    ~RecordingShaper() override { ++m_pzLog->deleted; }
    int shapeFace(IMeshFace* face) override { return run("shape", face); }
    int decomposeFace(IMeshFace* face) override { return run("decompose", face); }

private:
    int run(const char* what, IMeshFace* face)
    {
        m_pzLog->calls.push_back(std::string(what) + " " + std::to_string(face->queryAppId()));
        switch (m_eOutcome) {
        case Outcome::ThrowInt:
            throw 9;
        case Outcome::ThrowNotBuilt:
            QOR_NOT_YET_BUILT();
        case Outcome::ThrowOther:
            throw std::string("failure");
        default:
            return m_iAnswer;
        }
    }
    ShaperLog* m_pzLog;
    Outcome m_eOutcome;
    int m_iAnswer;
};

// Accepts the faces of the listed ids and gives each a recording shaper;
// faces of the failing id make the shaper fail as told.
class ScriptedImprinter : public AFaceImprinter {
public:
    ShaperLog log;
    std::set<int> accepted;
    int failingId = -1;
    Outcome failure = Outcome::Answer;
    int acceptanceThrowId = -1;
    int acceptanceThrow = 0;

    bool acceptsFace(IMeshFace* face) override
    {
        if (face->queryAppId() == acceptanceThrowId)
            throw acceptanceThrow;
        return accepted.count(face->queryAppId()) > 0;
    }
    AImprintShaper* createShaper(IMeshFace* face) override
    {
        const bool failing = face->queryAppId() == failingId;
        return new RecordingShaper(&log, failing ? failure : Outcome::Answer, failing ? 5 : 0);
    }
};

// A face that only tells its id.
class IdFace : public qorhost::MeshFaceAdapter {
public:
    explicit IdFace(int id) : m_iId(id) {}
    int queryId() const override { return m_iId; }
    int queryAppId() const override { return m_iId; }

private:
    int m_iId;
};

// A projection surface failing for points whose x is the failing x, with
// the given status; other points map to (x + y, x - y).
class ScriptedProjection : public qorhost::TriangleMapAdapter {
public:
    double failingX = 1e30;
    int status = 6;
    int ProjectPointTo2D(const double* point, double* uv, int) override
    {
        if (point[0] == failingX)
            return status;
        uv[0] = point[0] + point[1];
        uv[1] = point[0] - point[1];
        return 0;
    }
    // Not asked by the projection of host points.
    int GetNumNodes() override { QOR_NOT_YET_BUILT(); }
    int GetNumTriangles() override { QOR_NOT_YET_BUILT(); }
    int FindNodes3d(int, const double*, int*) override { QOR_NOT_YET_BUILT(); }
    int GetNodeNormals(int, int*, const double***) override { QOR_NOT_YET_BUILT(); }
    void GetNodeIds(int, std::vector<int>&) override { QOR_NOT_YET_BUILT(); }
    void GetNodeParam(int, double*) override { QOR_NOT_YET_BUILT(); }
};

// A face with host points and a projection surface.
class HostPointFace : public IdFace {
public:
    HostPointFace() : IdFace(1) {}
    ITriangleMap* surface = nullptr;
    int counted = 0;                 // the host's count
    std::vector<double> xyz;         // the points it hands back
    ITriangleMap* getTriangleMap() override { return surface; }
    int queryNumInteriorHardPoints() override { return counted; }
    int queryInteriorHardPoints(int* ids, double* points, double* sizes) override
    {
        const int n = static_cast<int>(xyz.size() / 3);
        for (int i = 0; i < n; ++i) {
            ids[i] = 100 + i;
            sizes[i] = 0.5;
            for (int k = 0; k < 3; ++k)
                points[3 * i + k] = xyz[3 * static_cast<size_t>(i) + static_cast<size_t>(k)];
        }
        return n;
    }
};

}  // namespace boxshaper

#endif
