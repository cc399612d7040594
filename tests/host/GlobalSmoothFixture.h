// Face meshes in the mesh database for the global smoother: the faces of a
// reference model with their edges meshed by the curve mesher and their
// faces filled with structured quadrilateral grids (nodes with their (u, v)
// on the face), deterministic jitter of interior face and edge nodes, and
// the calling sequence a host-side caller runs around the smoother.
#ifndef QOR_GLOBAL_SMOOTH_FIXTURE_H
#define QOR_GLOBAL_SMOOTH_FIXTURE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <functional>
#include <memory>
#include <vector>

#include "CFeWorkSpace.h"
#include "CUtilMeshFace.h"
#include "IElement.h"
#include "IElementEdge.h"
#include "IMeshEdge.h"
#include "IMeshFace.h"
#include "IMeshGeometry.h"
#include "IMeshLoop.h"
#include "INode.h"
#include "ITriangleMap.h"
#include "CMeshGeomFactory.h"
#include "FaceLoopSides.h"
#include "ReferenceGeometry.h"
#include "ReferenceHost.h"
#include "ReferenceMeshAttributes.h"
#include "qor/qor.h"
#include "ReferenceMeshOptions.h"
#include "qorGlobalSmoother.h"
#include "qorNodeLocation.h"
#include "qorOptionCache.h"

// What one global smoothing run is given, with the settings callers use.
struct GlobalSmoothRun {
    double tolerance = 0.0016;
    int firstIterations = 3;
    int secondIterations = 2;
    std::vector<qorGlobalSmoothFaceSettings> first;
    std::vector<qorGlobalSmoothFaceSettings> second;
    std::array<double, 2> powers{0.0, 1.0};
    bool relaxShortEdges = false;
    double targetSize = 0.0;
    bool localMode = false;
    // Called after the passes and before the final test, for tests that
    // stand in for a pass leaving a bad result.
    std::function<void(qorGlobalSmoother&)> afterPasses;

    // One default record per face in both passes, every interior node moving.
    static GlobalSmoothRun forFaces(std::size_t count)
    {
        GlobalSmoothRun run;
        qorGlobalSmoothFaceSettings settings;
        settings.ringCount = -1;
        run.first.assign(count, settings);
        run.second.assign(count, settings);
        return run;
    }
};

class GlobalSmoothFixture : public ::testing::Test {
protected:
    // The structured grid of one face: grid[j][i], i along the loop's first
    // side, j up its last side walked backwards.
    struct FaceGrid {
        IMeshFace* face = nullptr;
        int nx = 0, ny = 0;
        std::vector<std::vector<INode*>> nodes;
        std::vector<IElement*> elements;
        INode* at(int i, int j) const { return nodes[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)]; }
    };

    void TearDown() override
    {
        smoother.reset();
        DestroyMeshDriver();
    }

    // A driver over the reference host answering from the model, element
    // size `size` on every face; `faces` holds the loaded mesh faces of all
    // the model's faces in model order.
    void start(qorhost::ReferenceGeometry geometry, double size)
    {
        model = std::move(geometry);
        model.install(host);
        attributes.install(host);
        qorhost::ReferenceMeshOptions options;
        options.elementShape = 4;
        options.defaultFaceSize = size;
        options.install(host);
        configureHost();
        services = host.services();
        driver = CreateMeshDriver(&services);
        ASSERT_NE(driver, nullptr);
        faces.clear();
        for (const auto& f : model.faces()) {
            IMeshFace* face = CMeshGeomFactory::getInstance()->getMeshSurface(f.id, 0, 0);
            ASSERT_NE(face, nullptr);
            if (face->getLoadedTriangleMap() == nullptr)
                face->load();
            ASSERT_NE(face->getLoadedTriangleMap(), nullptr);
            faces.push_back(face);
        }
    }
    // Further host answers a test sets before the driver is made.
    virtual void configureHost() {}

    // A fresh host and driver for the next case of a table.
    void restart(qorhost::ReferenceGeometry geometry, double size)
    {
        smoother.reset();
        DestroyMeshDriver();
        driver = nullptr;
        host = qorhost::ReferenceHost();
        attributes = qorhost::ReferenceMeshAttributes();
        start(std::move(geometry), size);
    }

    // The box at element size `size`, every face's edges meshed and every
    // face filled with its grid.
    std::vector<FaceGrid> meshedBox(double size)
    {
        start(qorhost::ReferenceGeometry::boxVolume(), size);
        meshEdgesOf(faces);
        std::vector<FaceGrid> grids;
        for (IMeshFace* face : faces)
            grids.push_back(fillGrid(face));
        return grids;
    }

    // Meshes the edges of the faces through the driver.
    void meshEdgesOf(const std::vector<IMeshFace*>& list)
    {
        std::vector<int> ids;
        for (IMeshFace* face : list)
            ids.push_back(face->queryAppId());
        ASSERT_EQ(driver->meshFaceEdges(static_cast<int>(ids.size()), ids.data()), 0);
    }

    static IMeshGeometry* geometryOf(IMeshFace* face) { return dynamic_cast<IMeshGeometry*>(face); }

    static std::array<double, 2> uvOf(INode* node, IMeshFace* face)
    {
        double uv[2] = {0.0, 0.0};
        EXPECT_TRUE(get2dLocation(node, face, uv));
        return {uv[0], uv[1]};
    }

    static std::array<double, 3> xyzOf(INode* node)
    {
        std::array<double, 3> p{};
        node->queryCoordinates(p.data());
        return p;
    }

    // The loop's edge node chains walked in loop order.
    static std::vector<std::vector<INode*>> loopSides(IMeshFace* face) { return qorhost::faceLoopSides(face); }

    // Fills a four-sided face whose opposite sides have equal node counts
    // with a grid of quadrilaterals: interior nodes by transfinite
    // interpolation of the boundary in (u, v), placed on the face.  With
    // splitCorner the cell at the first corner becomes two triangles, one
    // on the three boundary nodes around that corner.
    FaceGrid fillGrid(IMeshFace* face, bool splitCorner = false)
    {
        FaceGrid grid;
        grid.face = face;
        const std::vector<std::vector<INode*>> sides = loopSides(face);
        EXPECT_EQ(sides.size(), 4u);
        if (sides.size() != 4)
            return grid;
        const int nx = static_cast<int>(sides[0].size()) - 1;
        const int ny = static_cast<int>(sides[1].size()) - 1;
        EXPECT_EQ(static_cast<int>(sides[2].size()) - 1, nx);
        EXPECT_EQ(static_cast<int>(sides[3].size()) - 1, ny);
        grid.nx = nx;
        grid.ny = ny;
        grid.nodes.assign(static_cast<std::size_t>(ny + 1), std::vector<INode*>(static_cast<std::size_t>(nx + 1)));
        auto set = [&](int i, int j, INode* n) { grid.nodes[static_cast<std::size_t>(j)][static_cast<std::size_t>(i)] = n; };
        for (int i = 0; i <= nx; ++i) {
            set(i, 0, sides[0][static_cast<std::size_t>(i)]);
            set(i, ny, sides[2][static_cast<std::size_t>(nx - i)]);
        }
        for (int j = 0; j <= ny; ++j) {
            set(nx, j, sides[1][static_cast<std::size_t>(j)]);
            set(0, j, sides[3][static_cast<std::size_t>(ny - j)]);
        }
        for (int j = 1; j < ny; ++j)
            for (int i = 1; i < nx; ++i) {
                const double s = static_cast<double>(i) / nx, t = static_cast<double>(j) / ny;
                std::array<double, 2> uv{};
                for (int c = 0; c < 2; ++c) {
                    auto u = [&](int a, int b) { return uvOf(grid.at(a, b), face)[static_cast<std::size_t>(c)]; };
                    uv[static_cast<std::size_t>(c)] =
                        (1 - t) * u(i, 0) + t * u(i, ny) + (1 - s) * u(0, j) + s * u(nx, j) -
                        ((1 - s) * (1 - t) * u(0, 0) + s * (1 - t) * u(nx, 0) + s * t * u(nx, ny) +
                         (1 - s) * t * u(0, ny));
                }
                double xyz[3] = {0.0, 0.0, 0.0};
                EXPECT_EQ(CUtilMeshFace::mapPointFrom2D(face, uv[0], uv[1], xyz), 0);
                INode* node = face->createNode(xyz[0], xyz[1], xyz[2]);
                node->setParametricLocation(geometryOf(face), uv[0], uv[1]);
                set(i, j, node);
            }
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                INode* a = grid.at(i, j);
                INode* b = grid.at(i + 1, j);
                INode* c = grid.at(i + 1, j + 1);
                INode* d = grid.at(i, j + 1);
                if (splitCorner && i == 0 && j == 0) {
                    INode* corner[3] = {d, a, b};
                    INode* rest[3] = {b, c, d};
                    grid.elements.push_back(face->addTria(corner, true));
                    grid.elements.push_back(face->addTria(rest, true));
                } else {
                    INode* quad[4] = {a, b, c, d};
                    grid.elements.push_back(face->addQuad(quad, true));
                }
                EXPECT_NE(grid.elements.back(), nullptr);
            }
        return grid;
    }

    // Moves a face node to (u, v) on the face (position evaluated there).
    static void moveInPlane(INode* node, IMeshFace* face, double u, double v)
    {
        double xyz[3] = {0.0, 0.0, 0.0};
        ASSERT_EQ(CUtilMeshFace::mapPointFrom2D(face, u, v, xyz), 0);
        node->setCoordinates(xyz);
        node->setParametricLocation(geometryOf(face), u, v);
    }

    // Shifts each interior grid node by up to `amount` times the local cell
    // size in (u, v), by a fixed pattern.
    static void jitterInterior(const FaceGrid& grid, double amount)
    {
        for (int j = 1; j < grid.ny; ++j)
            for (int i = 1; i < grid.nx; ++i) {
                INode* n = grid.at(i, j);
                const auto uv = uvOf(n, grid.face);
                const auto east = uvOf(grid.at(i + 1, j), grid.face), west = uvOf(grid.at(i - 1, j), grid.face);
                const auto north = uvOf(grid.at(i, j + 1), grid.face), south = uvOf(grid.at(i, j - 1), grid.face);
                const double du = 0.5 * (east[0] - west[0]) + 0.5 * (north[0] - south[0]);
                const double dv = 0.5 * (east[1] - west[1]) + 0.5 * (north[1] - south[1]);
                const double a = amount * (((7 * i + 3 * j) % 5) - 2) / 2.0;
                const double b = amount * (((3 * i + 5 * j) % 5) - 2) / 2.0;
                moveInPlane(n, grid.face, uv[0] + a * du, uv[1] + b * dv);
            }
    }

    // The edge shared by two faces, or null.
    static IMeshEdge* sharedEdge(IMeshFace* a, IMeshFace* b)
    {
        std::vector<IMeshEdge*> ea, eb;
        a->getEdgeVector(ea);
        b->getEdgeVector(eb);
        for (IMeshEdge* e : ea)
            if (std::find(eb.begin(), eb.end(), e) != eb.end())
                return e;
        return nullptr;
    }

    static std::vector<INode*> nodesOf(IMeshEdge* edge)
    {
        std::vector<INode*> chain(static_cast<std::size_t>(edge->queryNumChainNodes()));
        chain.resize(static_cast<std::size_t>(edge->getNodes(chain.data())));
        return chain;
    }

    // Slides the interior nodes of a straight edge along it, alternately
    // forwards and backwards by `fraction` of a segment, with their (u, v)
    // on the given faces moved alike.
    static void slideEdgeNodes(IMeshEdge* edge, const std::vector<IMeshFace*>& onFaces, double fraction)
    {
        const std::vector<INode*> chain = nodesOf(edge);
        for (std::size_t k = 1; k + 1 < chain.size(); ++k) {
            INode* toward = chain[(k % 2 == 0) ? k + 1 : k - 1];
            const auto p = xyzOf(chain[k]), q = xyzOf(toward);
            std::array<double, 3> moved{};
            for (int c = 0; c < 3; ++c)
                moved[static_cast<std::size_t>(c)] = p[static_cast<std::size_t>(c)] +
                                                     fraction * (q[static_cast<std::size_t>(c)] - p[static_cast<std::size_t>(c)]);
            for (IMeshFace* face : onFaces) {
                const auto a = uvOf(chain[k], face), b = uvOf(toward, face);
                chain[k]->setParametricLocation(geometryOf(face), a[0] + fraction * (b[0] - a[0]),
                                                a[1] + fraction * (b[1] - a[1]));
            }
            chain[k]->setCoordinates(moved.data());
        }
    }

    // A mid-node at the middle of each element edge of the element (3-D and
    // (u, v) on the face); the element becomes second order.
    static void raiseToSecondOrder(IElement* element, IMeshFace* face)
    {
        IElementEdge* edges[4] = {};
        const int n = element->queryElementEdges(edges);
        for (int e = 0; e < n; ++e) {
            if (edges[e] == nullptr || edges[e]->queryNumNodes() >= 3)
                continue;
            INode* ends[2] = {};
            edges[e]->getEndNodes(ends);
            const auto a = xyzOf(ends[0]), b = xyzOf(ends[1]);
            const auto ua = uvOf(ends[0], face), ub = uvOf(ends[1], face);
            INode* m = face->createNode((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, (a[2] + b[2]) / 2);
            m->setParametricLocation(geometryOf(face), (ua[0] + ub[0]) / 2, (ua[1] + ub[1]) / 2);
            edges[e]->setMidNode(m);
        }
        element->raiseOrderFromMidNodes();
        EXPECT_EQ(element->queryOrder(), 2);
    }

    // The calling sequence of a global smoothing run, as the surface-mesh
    // post-processing and the mapped meshing run it.
    int runGlobalSmoothing(const std::vector<IMeshFace*>& list, const GlobalSmoothRun& run)
    {
        smoother.reset();
        const std::size_t count = list.size();
        if (run.first.size() != count || run.second.size() != count)
            return 1;
        smoother = std::make_unique<qorGlobalSmoother>();
        smoother->setTargetSize(run.targetSize);
        smoother->setLocalMode(run.localMode);
        smoother->setElementOrder(qorOptionCache::getElementOrder());
        if (!smoother->build(static_cast<int>(count), list.data()))
            return 1;
        smoother->computeLaplacianWeights(run.powers.data());
        smoother->setConvergenceTolerance(run.tolerance);
        for (std::size_t i = 0; i < count; ++i)
            smoother->setFaceSettings(list[i]->queryId(), run.first[i]);
        bool ok = smoother->runSmoothingPasses(run.firstIterations);
        if (ok) {
            smoother->resetAllConvergence();
            for (std::size_t i = 0; i < count; ++i)
                smoother->setFaceSettings(list[i]->queryId(), run.second[i]);
            ok = smoother->runSmoothingPasses(run.secondIterations);
        }
        if (run.relaxShortEdges && ok) {
            std::vector<int> edgeIds, faceIds;
            ok = smoother->relaxShortEdges(60, edgeIds);
            if (ok) {
                ok = smoother->collectAdjacentFaces(edgeIds, faceIds);
                if (ok) {
                    smoother->resetConvergence(edgeIds, faceIds);
                    ok = smoother->smoothFaces(faceIds);
                }
            }
        }
        if (!ok)
            return 1;
        if (run.afterPasses)
            run.afterPasses(*smoother);
        if (!smoother->areFreeFacesValid())
            return 2;
        // A write-back that finds an entity missing writes nothing: the
        // database is as before, as after any other failure.
        return smoother->writeBack() ? 0 : 1;
    }

    qorhost::ReferenceHost host;
    qorhost::ReferenceGeometry model;
    qorhost::ReferenceMeshAttributes attributes;
    TYX::CaeQor::MeshGeomSupportServices services{};
    TYX::CaeQor::MeshDriverQOR* driver = nullptr;
    std::vector<IMeshFace*> faces;
    std::unique_ptr<qorGlobalSmoother> smoother;
};

#endif
