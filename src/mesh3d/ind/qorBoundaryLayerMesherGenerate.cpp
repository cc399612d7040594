// The layer library conversation before the volumes are meshed: loading the
// library, handing it the surface meshes and layer settings of the volumes,
// letting it grow the layers, and turning its new nodes and face meshes into
// the mesh database.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <set>
#include <stdexcept>
#include <vector>

#include "BLMM_Interfaces.h"
#include "IMeshFace.h"
#include "IMeshVolume.h"
#include "INode.h"
#include "qorBLMMLibrary.h"
#include "qorBoundaryLayerMesher.h"
#include "qorErrorReport.h"
#include "qorProgressMonitor.h"

namespace {

// Warning code of a missing layer library.
constexpr int kLibraryMissing = 256;
// Failure codes: no layer element was made; a face asks for layer settings
// no layers can be built from.
constexpr int kNoLayerElements = 249;
// Serves twice in CheckLayerSettings: as the code of each face's error report and as the int
// thrown once all faces were looked at.
constexpr int kBadLayerSettings = 253;
// The most layers one face may ask for.  A larger count is refused before
// anything is sent or allocated for it.
constexpr int kMaxLayerCount = 1000;
// The thinnest layer allowed, as a part of the volume's extent: thinner
// layers put their nodes onto the skin's in floating-point terms.
constexpr double kThinnestLayer = 1e-10;

const char* const kReportTag = "qorBoundaryLayerMesher::ModifyMeshingVolumes";

// The diagonal of the box around the volume's mesh nodes: no layer stack
// can be thicker than this and still lie inside the volume.
double extentOf(IMeshVolume* volume)
{
    // A negative count is raised to 0 first, since casting it to size_t would ask for an enormous
    // vector.
    std::vector<INode*> nodes(static_cast<size_t>(std::max(volume->queryNumMeshNodes(), 0)));
    if (!nodes.empty())
        nodes.resize(static_cast<size_t>(std::max(volume->getMeshNodes(nodes.data()), 0)));
    double low[3] = {0.0, 0.0, 0.0};
    double high[3] = {0.0, 0.0, 0.0};
    // The first real node seeds the box; starting from the zeros would stretch it to the origin.
    // Nodes at x = 100 and x = 102 must give a width of 2, not 102.
    bool first = true;
    for (INode* node : nodes) {
        if (node == nullptr)
            continue;
        double p[3];
        node->queryCoordinates(p);
        for (int k = 0; k < 3; ++k) {
            low[k] = first ? p[k] : std::min(low[k], p[k]);
            high[k] = first ? p[k] : std::max(high[k], p[k]);
        }
        first = false;
    }
    // Without any node the corners stay at zero and the result is 0. CheckLayerSettings then
    // refuses every stack on that volume, because a positive total is at least 0.
    return std::sqrt((high[0] - low[0]) * (high[0] - low[0]) + (high[1] - low[1]) * (high[1] - low[1]) +
                     (high[2] - low[2]) * (high[2] - low[2]));
}

}  // namespace

// The figure is stored even without a monitor. ModifyMeshingVolumes sends m_dLastPercent again
// after steps that have no figure of their own.
void qorBoundaryLayerMesher::reportPercent(double percent)
{
    m_dLastPercent = percent;
    if (m_pzMonitor != nullptr)
        m_pzMonitor->reportPercent28(percent);
}

// An unknown volume throws with the caller's text. Both callers in the layer code run under
// handlers for std::exception, which turn it into code 250 while face meshes are made and 251
// while layer elements are added.
int qorBoundaryLayerMesher::volumeIndexOf(IMeshVolume* volume, const char* error) const
{
    const auto found = m_zVolumeIndex.find(volume);
    if (found == m_zVolumeIndex.end())
        throw std::logic_error(error);
    return found->second;
}

// True for linear layers against a quadratic volume mesh. The two meet at edges where one side has
// no mid-node, so CreateFaceElements collects such edges and CreateDropMidNodes gives them one.
bool qorBoundaryLayerMesher::isTransitionVolume(IMeshVolume* volume)
{
    return GetBoundaryLayerElementOrder() == 1 && volume->queryElementOrder() == 2;
}

// The outcome is judged by m_pzVolumeMesher alone and not by whether something was thrown. A null
// pointer at the end sets the warning code that makes ModifyMeshingVolumes give up on layers.
void qorBoundaryLayerMesher::LoadBLMMLibrary()
{
    // A warning code left from before skips the loading attempt, and the pointer is then judged as
    // it stands.
    if (m_iWarningCode == 0) {
        try {
            // Set ahead of the call, so it is true even when getLoaded() throws.
            m_bTookLibrary = true;
            m_pzLibrary = qorBLMMLibrary::getLoaded();
            m_pzVolumeMesher = qorBLMMLibrary::getVolumeMesher();
            reportPercent(10.0);
        } catch (const std::logic_error& error) {
            // std::logic_error is itself a std::exception, so this handler has to come first.
            // Unlike the next one it leaves m_pzVolumeMesher as it is, and a mesher obtained
            // earlier stays in use.
            print("BLMM: Encountered a logic error, but letting it go -- %s\n", error.what());
        } catch (const std::exception& error) {
            print("BLMM: Exception %s encountered while trying to load BLMM shared library\n", error.what());
            m_pzVolumeMesher = nullptr;
        }
    }
    if (m_pzVolumeMesher != nullptr) {
        print("BLMM: Library loaded, revision number is %d\n", m_pzVolumeMesher->GetRevision());
        printSeparator();
    } else {
        m_iWarningCode = kLibraryMissing;
        print("BLMM: library could not be loaded, setting warning code to %d\n", m_iWarningCode);
        print("BLMM: No boundary layers will be generated\n");
    }
}

// The request's warning is set on each call, but the warnings per volume go out only once, guarded
// by m_bWarningReported.
void qorBoundaryLayerMesher::ReportMissingLibrary()
{
    setLastRequestWarning(m_iWarningCode);
    if (m_bWarningReported)
        return;
    m_bWarningReported = true;
    std::set<int> reported;
    // insert().second is true only for an app id not met before, so several mesh volumes with one
    // app id give a single warning.
    for (size_t c = 0; c < m_zVolumes.size(); ++c)
        if (m_zHasBL[c] && reported.insert(m_zVolumes[c]->queryAppId()).second)
            REPORT_WARNING(kReportTag, m_iWarningCode, m_zVolumes[c]->queryAppId(), 0);
}

// Runs before anything is sent to the library. Every face of the layered volumes is looked at and
// each bad one is reported, so the user sees all wrong settings in one go; only then does it
// throw.
void qorBoundaryLayerMesher::CheckLayerSettings()
{
    int bad = 0;
    for (size_t c = 0; c < m_zVolumes.size(); ++c) {
        if (!m_zHasBL[c])
            continue;
        IMeshVolume* volume = m_zVolumes[c];
        const int hostId = volume->queryAppId();
        // Negative means not computed yet. extentOf visits each node of the volume, so it runs
        // once at most, and only if a face gets past the simple checks.
        double extent = -1.0;
        for (IMeshFace* face : volume->getFaceVector()) {
            if (face == nullptr)
                continue;
            int type = 0;
            int layers = 0;
            double first = 0.0;
            double growth = 0.0;
            if (!face->queryBoundaryLayer(hostId, &type, &layers, &first, &growth))
                continue;
            const char* problem = nullptr;
            char value[96];
            // The count is tested first because it bounds the summing loop below to 1000 passes.
            if (layers < 1 || layers > kMaxLayerCount) {
                problem = "the layer count is out of range (1 to 1000)";
                std::snprintf(value, sizeof value, "layers = %d", layers);
            } else if (!(std::isfinite(first) && first > 0.0)) {
                // The condition is written as "not (finite and positive)" so that NaN and infinity
                // are refused together with zero and negative heights.
                problem = "the first layer height is not a positive number";
                std::snprintf(value, sizeof value, "first height = %g", first);
            } else if (!(std::isfinite(growth) && growth > 0.0)) {
                problem = "the layer growth is not a positive number";
                std::snprintf(value, sizeof value, "growth = %g", growth);
            } else {
                double total = 0.0;
                double thinnest = first;
                double height = first;
                // Each height is the one before times the growth. With first = 0.1, growth = 0.5
                // and 3 layers the heights are 0.1, 0.05 and 0.025, so total = 0.175 and thinnest
                // = 0.025. The loop ends early once the total has overflowed to infinity.
                for (int k = 0; k < layers && std::isfinite(total); ++k) {
                    total += height;
                    thinnest = std::min(thinnest, height);
                    height *= growth;
                }
                if (extent < 0.0)
                    extent = extentOf(volume);
                // An overflowed total counts as too thick, and so does a stack exactly as thick as
                // the extent.
                if (!std::isfinite(total) || total >= extent) {
                    problem = "the layers are thicker than the volume";
                    std::snprintf(value, sizeof value, "total height = %g, first height = %g, volume extent = %g",
                                  total, first, extent);
                } else if (thinnest < kThinnestLayer * extent) {
                    // The thinnest layer is tested and not the first, because with a growth below
                    // 1 the last layer is the thinnest. For an extent of 100 the limit is 1e-8.
                    problem = "a layer is too thin for the volume's size";
                    std::snprintf(value, sizeof value, "thinnest layer = %g, first height = %g, volume extent = %g",
                                  thinnest, first, extent);
                }
            }
            if (problem == nullptr)
                continue;
            ++bad;
            print("BLMM:   Face %d of volume %d: %s (%s)\n", face->queryAppId(), hostId, problem, value);
            REPORT_FATAL_ERROR(kReportTag, kBadLayerSettings, face->queryAppId(), 1);
        }
    }
    if (bad != 0) {
        print("BLMM: %d layer faces have invalid settings, no layers are generated\n", bad);
        // This is an int, so handlers for std::exception don't catch it; a caller has to catch int
        // to see the code.
        throw kBadLayerSettings;
    }
}

// Must run before SendInputFaces, which reads m_zSharedFaceIds to decide which faces are frozen.
// It covers the volumes without layers too, since a layered volume may share a face with one of
// them.
void qorBoundaryLayerMesher::FindBoundaryLayerFaces()
{
    std::vector<std::set<int>> faceIds(m_zVolumes.size());
    m_zFoundLayerFaceIds.clear();
    for (size_t i = 0; i < m_zVolumes.size(); ++i) {
        IMeshVolume* volume = m_zVolumes[i];
        const int hostId = volume->queryAppId();
        for (IMeshFace* face : volume->getFaceVector()) {
            if (face == nullptr)
                continue;
            // Recorded before the layer question, so faces without layers can be found as shared
            // as well.
            faceIds[i].insert(face->queryId());
            int type = 0;
            int layers = 0;
            double first = 0.0;
            double other = 0.0;
            // The settings are asked for per host volume. A face counts as soon as one of its
            // volumes has layers on it, and the set keeps it once.
            if (face->queryBoundaryLayer(hostId, &type, &layers, &first, &other))
                m_zFoundLayerFaceIds.insert(face->queryId());
        }
    }
    print("BLMM:    Found %d BL faces in total\n", static_cast<int>(m_zFoundLayerFaceIds.size()));
    for (int id : m_zFoundLayerFaceIds)
        print("BLMM:      Face %d is a BL face\n", id);

    // Each pair of volumes is compared once. Faces {1, 2, 3} and {3, 4} give the shared face 3; a
    // face found in several pairs is still stored once.
    m_zSharedFaceIds.clear();
    for (size_t i = 0; i < faceIds.size(); ++i)
        for (size_t j = i + 1; j < faceIds.size(); ++j)
            for (int id : faceIds[i])
                if (faceIds[j].count(id) != 0)
                    m_zSharedFaceIds.insert(id);
    // Only the printing depends on layer faces being found; the shared ids are filled either way.
    if (!m_zFoundLayerFaceIds.empty()) {
        print("BLMM: Found %d faces common among volumes:\n", static_cast<int>(m_zSharedFaceIds.size()));
        for (int id : m_zSharedFaceIds)
            print("BLMM:   Face %d \n", id);
    }
}

// Failures leave as int codes that tell the stage: 253 for bad settings, 247 for sending input,
// 248 for an exception while generating, 252 for intersecting input, 249 for no elements and 250
// for building the new mesh. A missing library is no failure: the layers are switched off and the
// method returns.
void qorBoundaryLayerMesher::ModifyMeshingVolumes()
{
    if (!m_bGlobalBL && !m_bGlobalQuad)
        return;
    LoadBLMMLibrary();
    if (m_pzVolumeMesher == nullptr || m_iWarningCode == kLibraryMissing) {
        // With these two cleared, another call returns at its first test unless they are set
        // again.
        m_bGlobalBL = false;
        m_bGlobalQuad = false;
        m_bTransitionPyramids = false;
        ReportMissingLibrary();
        return;
    }
    CheckLayerSettings();
    FindBoundaryLayerFaces();

    IBLMMVolumeMesher* library = m_pzVolumeMesher;
    const size_t count = m_zVolumes.size();
    const double total = 6.0 * static_cast<double>(count);
    // Spreads the range from 10 to 100 percent over six parts per volume; the first 10 belong to
    // loading. With two volumes, step(0, 3) = 3 / 12 * 90 + 10 = 32.5 and step(1, 1) = 7 / 12 * 90
    // + 10 = 62.5.
    const auto step = [&](size_t c, int k) { return (6.0 * static_cast<double>(c) + k) / total * 90.0 + 10.0; };
    std::vector<size_t> layered;

    // Input: the surface meshes and layer settings of every layered volume.
    std::uint64_t nextHandle = 0;
    for (size_t c = 0; c < count; ++c) {
        IMeshVolume* volume = m_zVolumes[c];
        if (m_zHasBL[c]) {
            layered.push_back(c);
            try {
                print("BLMM: In ModifyMeshingVolumes() for volume %d...\n", volume->queryId());
                // Handles count only layered volumes, in the order they are sent. If volumes 0 and
                // 2 have layers they get handles 0 and 1. CreateFaceElements uses the handle to
                // ask for the volume's output faces.
                m_zHandles[c] = nextHandle++;
                // The calls that follow name no volume, so the current entity has to be set before
                // each volume's turn, here and in the later loops.
                library->SetCurrentEntity(volume->queryId());
                std::vector<INode*> nodes(static_cast<size_t>(std::max(volume->queryNumMeshNodes(), 0)));
                nodes.resize(static_cast<size_t>(std::max(volume->getMeshNodes(nodes.data()), 0)));
                print("BLMM:   Sending %d nodes as input...\n", static_cast<int>(nodes.size()));
                // Nodes go first because the edges and faces sent next refer to them by these ids.
                for (INode* node : nodes) {
                    double p[3];
                    node->queryCoordinates(p);
                    library->AddNode(node->queryId(), p[0], p[1], p[2]);
                }
                reportPercent(step(c, 1));
                SendInputEdges(volume);
                reportPercent(step(c, 2));
                SendInputFaces(volume);
                reportPercent(step(c, 3));
            } catch (const std::exception& error) {
                print("BLMM: Caught exception while sending input nodes and faces to BLMM in ModifyMeshingVolumes() "
                      "for volume %d - %s\n",
                      volume->queryId(), error.what());
                throw 247;
            }
        }
        printSeparator();
    }
    // A loop of its own, because it deletes face meshes. A face shared by two volumes must still
    // have its elements when the second volume is sent, or SendInputFaces would skip it as empty.
    for (size_t i = 0; i < layered.size(); ++i) {
        IMeshVolume* volume = m_zVolumes[layered[i]];
        try {
            library->SetCurrentEntity(volume->queryId());
            RemoveNonPersistentNodes(volume);
            reportPercent(step(i, 1));
        } catch (const std::exception& error) {
            print("BLMM: Caught exception while removing non-persistent nodes to BLMM in ModifyMeshingVolumes() for "
                  "volume %d - %s\n",
                  volume->queryId(), error.what());
            throw 247;
        }
    }
    // Starts only after all deletions, so the nodes listed as persistent are those that survived
    // in every layered volume.
    for (size_t c : layered) {
        IMeshVolume* volume = m_zVolumes[c];
        try {
            library->SetCurrentEntity(volume->queryId());
            SetPersistentNodes(volume);
        } catch (const std::exception& error) {
            print("BLMM: Caught exception while setting persistent nodes to BLMM in ModifyMeshingVolumes() for "
                  "volume %d - %s\n",
                  volume->queryId(), error.what());
            throw 247;
        }
    }

    // The layers themselves.
    int generateCode = 0;
    try {
        print("BLMM: In ModifyMeshingVolumes(), now sending options\n");
        SendOptions();
        // Results of an earlier run are dropped; AddSolidElementsToVolume appends to these lists.
        m_zPyramidDiagonals.clear();
        for (std::vector<IElement*>& list : m_zLayerElements)
            list.clear();
        print("BLMM: about to call GenerateLayers()...\n");
        // Only code 1 ends the run here. Any other nonzero code is printed and kept, and the
        // element count below decides whether there is a result to go on with.
        const int code = library->GenerateLayers();
        generateCode = code;
        if (code != 0) {
            print("BLMM: ** Returned error code %d! **\n", code);
            if (code == 1) {
                print("BLMM:   Found intersections in the input surface mesh\n");
                const std::uint64_t errors = library->GetNumErrorFaces();
                print("BLMM:     There were %d error faces found, reporting them to YB...\n", static_cast<int>(errors));
                // Error faces come back as the ids they were sent under, so they are matched with
                // queryId() and reported by app id. A face in two volumes is reported for each of
                // them.
                std::set<std::int64_t> errorFaces;
                for (std::uint64_t i = 0; i < errors; ++i)
                    errorFaces.insert(library->GetErrorFace(i));
                for (IMeshVolume* volume : m_zVolumes)
                    for (IMeshFace* face : volume->getFaceVector())
                        if (face != nullptr && errorFaces.count(face->queryId()) != 0)
                            REPORT_FATAL_ERROR("qorBoundaryLayerMesher::ModifyMeshingVolumes", 160, face->queryAppId(),
                                               1);
                // An int passes by the std::exception handler below, so the caller gets 252 and
                // not 248.
                throw 252;
            }
        }
        reportPercent(m_dLastPercent);
    } catch (const std::exception& error) {
        print("BLMM: Caught exception in GenerateLayers() - %s\n", error.what());
        throw 248;
    }

    std::uint64_t elements = 0;
    for (size_t c : layered) {
        IMeshVolume* volume = m_zVolumes[c];
        print("BLMM:  Checking elements generated for volume %d\n", volume->queryId());
        library->SetCurrentEntity(volume->queryId());
        std::uint64_t tets = 0;
        std::uint64_t pyramids = 0;
        std::uint64_t wedges = 0;
        std::uint64_t hexas = 0;
        library->GetElementCounts(tets, pyramids, wedges, hexas);
        print("BLMM:    %d tets, %d pyras, %d wedges, and %d hexas\n", static_cast<int>(tets),
              static_cast<int>(pyramids), static_cast<int>(wedges), static_cast<int>(hexas));
        elements += tets + pyramids + wedges + hexas;
    }
    print("BLMM: Total number of BL elements generated: %d\n", static_cast<int>(elements));
    if (elements == 0) {
        // The library refused the set-up (or made nothing): each layered
        // volume is reported, so the host learns which volumes failed.
        print("BLMM:   No layer elements were made (the library answered code %d)\n", generateCode);
        std::set<int> reported;
        for (size_t c : layered)
            if (reported.insert(m_zVolumes[c]->queryAppId()).second)
                REPORT_FATAL_ERROR(kReportTag, kNoLayerElements, m_zVolumes[c]->queryAppId(), 0);
        throw kNoLayerElements;
    }

    // The library's nodes and face meshes into the mesh database.
    MapAllRemainingNodes();
    // Remembers the volume being worked on, so the handler can name it.
    IMeshVolume* current = nullptr;
    try {
        for (size_t c : layered) {
            current = m_zVolumes[c];
            print("BLMM:  Setting nodes in volume %d\n", current->queryId());
            library->SetCurrentEntity(current->queryId());
            CreateNewNodes(current);
            CreateFaceElements(current);
            reportPercent(m_dLastPercent);
        }
        // Waits until every layered volume has its new face meshes. The check covers all hard
        // points at once, and one used only by a later volume would have no elements yet and be
        // deleted too early.
        for (size_t c : layered) {
            current = m_zVolumes[c];
            print("BLMM:  Setting nodes in volume %d\n", current->queryId());
            library->SetCurrentEntity(current->queryId());
            RemoveInactiveHardPoints(current);
            reportPercent(m_dLastPercent);
        }
    } catch (const std::exception& error) {
        print("BLMM: Caught exception in ModifyMeshingVolumes() while generating the new meshing volume for volume %d "
              "- %s\n",
              current != nullptr ? current->queryId() : 0, error.what());
        throw 250;
    }
}
