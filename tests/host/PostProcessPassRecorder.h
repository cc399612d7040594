// A table of surface post-processing passes that records every call the
// chains make (pass name, arguments, and the run-state switches at the time
// of the call), optionally forwarding each call to the library's own pass.
// Scripted answers let a test raise the seaming change flag or throw from a
// chosen pass.
#ifndef QOR_POST_PROCESS_PASS_RECORDER_H
#define QOR_POST_PROCESS_PASS_RECORDER_H

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "qor3dMeshPostProcessChain.h"
#include "qorGlobalSmoother.h"
#include "qorRunState.h"

namespace qorhost {

struct PostProcessPassCall {
    std::string name;
    // The arguments other than the face array, formatted ("%g" reals, 0/1
    // switches, metric flag lists as "{0,1}").
    std::string args;
    int faceCount = 0;
    // The face array as given, and a copy of its entries.
    IMeshFace** faces = nullptr;
    std::vector<IMeshFace*> faceList;
    // Run-state switches when the pass was called.
    bool inNodeMovementUpdate = false;
    bool inPostProcessStep = false;
    int allowMoveFreeEdgeNodes = 0;

    std::string text() const { return name + "(" + args + ")"; }
};

class PostProcessPassRecorder {
public:
    std::vector<PostProcessPassCall> calls;
    // The per-face options of each global smoothing call (first, second).
    std::vector<std::pair<std::vector<qor3dMeshPostProcess::GlobalSmoothFaceOptions>,
                          std::vector<qor3dMeshPostProcess::GlobalSmoothFaceOptions>>>
        globalOptions;
    // Forward every call to the library's own pass.
    bool forward = false;
    // Called after each call is recorded (and before it is forwarded); a
    // test may throw from it.  Its answer, when the pass is seaming and a
    // change flag was given, is written into the flag.
    std::function<int(const PostProcessPassCall&)> onCall;
    // Called when the call returns (after the forwarded pass), with the
    // call's record and the pass's answer.
    std::function<void(const PostProcessPassCall&, int)> afterCall;

    // The calls as "name(args)" texts.
    std::vector<std::string> texts() const
    {
        std::vector<std::string> out;
        for (const auto& c : calls)
            out.push_back(c.text());
        return out;
    }
    // The calls of one pass.
    std::vector<PostProcessPassCall> callsOf(const std::string& name) const
    {
        std::vector<PostProcessPassCall> out;
        for (const auto& c : calls)
            if (c.name == name)
                out.push_back(c);
        return out;
    }

    qor3dMeshPostProcess::SurfacePostProcessPasses table()
    {
        using namespace qor3dMeshPostProcess;
        const SurfacePostProcessPasses& real = SurfacePostProcessPasses::standard();
        SurfacePostProcessPasses t;
        t.recordInitialNodeStates = [this, &real](int n, IMeshFace** f) {
            note("recordInitialNodeStates", "", n, f);
            if (forward)
                real.recordInitialNodeStates(n, f);
            finish(0);
        };
        t.globalSmoothFaces = [this, &real](int n, IMeshFace** f, double tol, int p1,
                                            const std::vector<GlobalSmoothFaceOptions>& o1, int p2,
                                            const std::vector<GlobalSmoothFaceOptions>& o2, const double* w,
                                            bool lengthStage, double length, bool edges) {
            globalOptions.emplace_back(o1, o2);
            const int r = note("globalSmoothFaces",
                               fmt("%g %d %d %g %g %d %g %d", tol, p1, p2, w[0], w[1], lengthStage ? 1 : 0, length,
                                   edges ? 1 : 0),
                               n, f);
            return finish(forward ? real.globalSmoothFaces(n, f, tol, p1, o1, p2, o2, w, lengthStage, length, edges) : r);
        };
        t.optimisationSmoother = [this, &real](int n, IMeshFace** f, bool all, bool slide,
                                               const OptSmooth::TargetMetrics& request) {
            std::string flags = "{";
            for (int k = 0; k < 7; ++k)
                if (request.enabled[k])
                    flags += (flags.size() > 1 ? "," : "") + std::to_string(k);
            flags += "}";
            const int r = note("optimisationSmoother", fmt("%d %d %d ", n, all ? 1 : 0, slide ? 1 : 0) + flags, n, f);
            return finish(forward ? real.optimisationSmoother(n, f, all, slide, request) : r);
        };
        t.reportSoftPoints = [this, &real](int n, IMeshFace* const* f, int mode) {
            note("reportSoftPoints", fmt("%d", mode), n, const_cast<IMeshFace**>(f));
            if (forward)
                real.reportSoftPoints(n, f, mode);
            finish(0);
        };
        t.fixMinElementLength = facePass("fixMinElementLength", real.fixMinElementLength);
        t.fixMaxElementLength = facePass("fixMaxElementLength", real.fixMaxElementLength);
        t.correctWarp = facePass("correctWarp", real.correctWarp);
        t.splitBadQuads = facePass("splitBadQuads", real.splitBadQuads);
        t.optimiseAngles = facePass("optimiseAngles", real.optimiseAngles);
        t.seamMesh = [this, &real](int n, IMeshFace** f, double length, int angle, int maxAngle, bool aspect,
                                   int mode, int* changed) {
            const int r = note("seamMesh",
                               fmt("%g %d %d %d %d %s", length, angle, maxAngle, aspect ? 1 : 0, mode,
                                   changed != nullptr ? "flag" : "null"),
                               n, f);
            if (forward)
                return finish(real.seamMesh(n, f, length, angle, maxAngle, aspect, mode, changed));
            if (changed != nullptr)
                *changed = r;
            return finish(0);
        };
        t.skewDistortionSmooth = [this, &real](int n, IMeshFace** f, double limit, bool skew) {
            const int r = note("skewDistortionSmooth", fmt("%g %d", limit, skew ? 1 : 0), n, f);
            return finish(forward ? real.skewDistortionSmooth(n, f, limit, skew) : r);
        };
        t.edgeSwapToFixMinTriAngle = [this, &real](int n, IMeshFace** f, bool warp, bool small, bool large) {
            const int r = note("edgeSwapToFixMinTriAngle", fmt("%d %d %d", warp ? 1 : 0, small ? 1 : 0, large ? 1 : 0),
                               n, f);
            return finish(forward ? real.edgeSwapToFixMinTriAngle(n, f, warp, small, large) : r);
        };
        t.splitQuadsFailingAngleLimits = [this, &real](int n, IMeshFace** f, bool floor) {
            const int r = note("splitQuadsFailingAngleLimits", fmt("%d", floor ? 1 : 0), n, f);
            return finish(forward ? real.splitQuadsFailingAngleLimits(n, f, floor) : r);
        };
        t.optimiseAnglesTowardsTargets = [this, &real](int n, const AngleTargetList& targets, IMeshFace** f) {
            const int r = note("optimiseAnglesTowardsTargets",
                               fmt("%g %g %g %g", targets[0], targets[1], targets[2], targets[3]), n, f);
            return finish(forward ? real.optimiseAnglesTowardsTargets(n, targets, f) : r);
        };
        t.combineTrisToQuads = [this, &real](int n, IMeshFace** f, bool warp) {
            const int r = note("combineTrisToQuads", fmt("%d", warp ? 1 : 0), n, f);
            return finish(forward ? real.combineTrisToQuads(n, f, warp) : r);
        };
        t.reportMeshIrregularity = [this, &real](int n, IMeshFace** f) {
            note("reportMeshIrregularity", "", n, f);
            if (forward)
                real.reportMeshIrregularity(n, f);
            finish(0);
        };
        t.recordNodeMovements = [this, &real](int n, IMeshFace** f, double threshold) {
            const int r = note("recordNodeMovements", fmt("%g", threshold), n, f);
            return finish(forward ? real.recordNodeMovements(n, f, threshold) : r);
        };
        return t;
    }

private:
    int finish(int result)
    {
        if (afterCall)
            afterCall(calls.back(), result);
        return result;
    }

    template <typename... A>
    static std::string fmt(const char* format, A... args)
    {
        char buffer[256];
        std::snprintf(buffer, sizeof(buffer), format, args...);
        return buffer;
    }

    int note(const char* name, const std::string& args, int n, IMeshFace** f)
    {
        PostProcessPassCall call;
        call.name = name;
        call.args = args;
        call.faceCount = n;
        call.faces = f;
        if (f != nullptr && n > 0)
            call.faceList.assign(f, f + n);
        call.inNodeMovementUpdate = qorRunState::isInNodeMovementUpdate();
        call.inPostProcessStep = qorRunState::isInPostProcessStep();
        call.allowMoveFreeEdgeNodes = qorRunState::getAllowMoveFreeEdgeNodes();
        calls.push_back(call);
        return onCall ? onCall(calls.back()) : 0;
    }

    qor3dMeshPostProcess::SurfacePostProcessPasses::FacePass facePass(
        const char* name, const qor3dMeshPostProcess::SurfacePostProcessPasses::FacePass& real)
    {
        return [this, name, &real](int n, IMeshFace** f) {
            const int r = note(name, "", n, f);
            return finish(forward ? real(n, f) : r);
        };
    }
};

}  // namespace qorhost

#endif
