// The affine fit between the master and target nodes of the node map: the
// translation accepted at once, the least-squares map of non-coplanar
// points, the refusals (too few points, coincident points) and the body
// abstraction tolerance's bounds.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CFemFactory.h"
#include "INode.h"
#include "ReportCaptureTestBase.h"
#include "qorOptionCache.h"
#include "qorSurfaceDependencyMesher.h"

namespace {

using AffinePoint = std::array<double, 3>;

class AffineFitTest : public ReportCaptureTest<ReferenceHostTestBase> {
protected:
    void TearDown() override
    {
        qorSurfaceDependencyMesher::releaseInstance();
        qorOptionCache::overrideBodyAbstractionTolerance(0.001);
        CFemFactory::deleteInstance();
        ReportCaptureTest<ReferenceHostTestBase>::TearDown();
    }

    static INode* at(const AffinePoint& p) { return CFemFactory::getInstance()->createNodeAtPoint(p.data()); }

    // Pairs each master point with its image.
    static qorSurfaceDependencyMesher* mesherWith(const std::vector<AffinePoint>& masters,
                                                  const std::vector<AffinePoint>& targets)
    {
        qorSurfaceDependencyMesher* m = qorSurfaceDependencyMesher::getInstance();
        for (size_t i = 0; i < masters.size(); ++i)
            m->addNodePair(at(masters[i]), at(targets[i]));
        return m;
    }

    struct Fit {
        int points;
        double matrix[9];
        double translation[3];
        double meanSquared;
        double largest;
    };
    static Fit resultOf(qorSurfaceDependencyMesher* m)
    {
        Fit f{};
        f.points = queryDependencyAffineTransformation(m, f.matrix, f.translation);
        queryDependencyAffineTransformationErrors(m, f.meanSquared, f.largest);
        return f;
    }

    static std::vector<AffinePoint> moved(const std::vector<AffinePoint>& points, const double* matrix,
                                          const double* shift)
    {
        std::vector<AffinePoint> out;
        for (const AffinePoint& p : points) {
            AffinePoint q{};
            for (int r = 0; r < 3; ++r)
                q[r] = matrix[3 * r] * p[0] + matrix[3 * r + 1] * p[1] + matrix[3 * r + 2] * p[2] + shift[r];
            out.push_back(q);
        }
        return out;
    }
};

constexpr double kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

TEST_F(AffineFitTest, TwoPairsAreTooFew)
{
    qorSurfaceDependencyMesher* m = mesherWith({{0, 0, 0}, {1, 0, 0}}, {{2, 0, 0}, {3, 0, 0}});
    EXPECT_EQ(m->computeAffineTransformation(), 1);
    const Fit f = resultOf(m);
    EXPECT_EQ(f.points, 0);
    EXPECT_EQ(f.meanSquared, -1.0);
    EXPECT_EQ(f.largest, -1.0);
    EXPECT_FALSE(isDependencyTranslationOnly(m));
    // The whole line: the routine's name, then the error's own text.
    EXPECT_NE(channel1().find(" qorSurfaceDependencyMesher::computeAffineTransformation : Logic error -  We need at "
                              "least 3 points in the map - No affine transformation \n\n"),
              std::string::npos)
        << channel1();
}

TEST_F(AffineFitTest, ATranslationIsAcceptedAtOnce)
{
    const double shift[3] = {2.0, -1.0, 0.5};
    const std::vector<AffinePoint> masters = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    qorSurfaceDependencyMesher* m = mesherWith(masters, moved(masters, kIdentity, shift));
    EXPECT_EQ(m->computeAffineTransformation(), 0);
    EXPECT_TRUE(isDependencyTranslationOnly(m));
    const Fit f = resultOf(m);
    EXPECT_EQ(f.points, 3);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(f.matrix[i], 0.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(f.translation[i], shift[i], 1e-15);
    EXPECT_NEAR(f.meanSquared, 0.0, 1e-28);
    EXPECT_NEAR(f.largest, 0.0, 1e-14);
}

TEST_F(AffineFitTest, AnAffineMapOfFiveNonCoplanarPointsIsFound)
{
    const double matrix[9] = {1.2, 0.1, 0.0, -0.2, 0.9, 0.3, 0.05, 0.0, 1.1};
    const double shift[3] = {0.3, -0.4, 2.0};
    const std::vector<AffinePoint> masters = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.7, 0.4, 0.9}};
    qorSurfaceDependencyMesher* m = mesherWith(masters, moved(masters, matrix, shift));
    EXPECT_EQ(m->computeAffineTransformation(), 0);
    EXPECT_FALSE(isDependencyTranslationOnly(m));
    const Fit f = resultOf(m);
    EXPECT_EQ(f.points, 5);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(f.matrix[i], matrix[i], 1e-12) << i;
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(f.translation[i], shift[i], 1e-12) << i;
    EXPECT_NEAR(f.largest, 0.0, 1e-12);
}

TEST_F(AffineFitTest, CoincidentMasterPointsHaveNoFit)
{
    qorSurfaceDependencyMesher* m =
        mesherWith({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}});
    EXPECT_EQ(m->computeAffineTransformation(), 1);
    const Fit f = resultOf(m);
    EXPECT_EQ(f.meanSquared, -1.0);
    EXPECT_EQ(f.largest, -1.0);
    EXPECT_FALSE(isDependencyTranslationOnly(m));
    EXPECT_NE(channel1().find(" qorSurfaceDependencyMesher::computeAffineTransformation : Logic error -  LHS is not "
                              "invertible - No affine transformation \n\n"),
              std::string::npos)
        << channel1();
}

// The host's tolerance is held to [2^-23, 0.1]: a translation off by 0.2 at
// one point is not accepted under 0.5, one off by 1e-8 is under 0.
TEST_F(AffineFitTest, TheToleranceIsBoundedBothWays)
{
    const double shift[3] = {1.0, 0.0, 0.0};
    const std::vector<AffinePoint> masters = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    struct Case {
        double tolerance;
        double offset;
        bool translation;
    };
    const Case cases[] = {{0.5, 0.2, false}, {0.5, 0.05, true}, {0.0, 1e-8, true}, {0.0, 1e-6, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        SCOPED_TRACE(c.offset);
        qorOptionCache::overrideBodyAbstractionTolerance(c.tolerance);
        std::vector<AffinePoint> targets = moved(masters, kIdentity, shift);
        targets[3][2] += c.offset;
        qorSurfaceDependencyMesher* m = mesherWith(masters, targets);
        m->computeAffineTransformation();
        EXPECT_EQ(isDependencyTranslationOnly(m), c.translation);
        qorSurfaceDependencyMesher::releaseInstance();
    }
}

// The same fits at 1e-6 and 1e6 as at 1: the bounds of the tolerance and
// the largest residual a fit may leave are lengths of a section of size 1,
// so a host whose tolerance scales with its model gets the answers of size
// 1 (taken as absolute, at 1e-6 a fit leaving a tenth of the section was
// accepted, at 1e6 no translation off by more than 2^-23).  A host
// tolerance of 0 is the lower bound at every scale.
TEST_F(AffineFitTest, TheBoundsScaleWithTheSection)
{
    struct Case {
        double tolerance;  // for size 1
        double offset;     // of one target point, for size 1
    };
    const Case cases[] = {{0.5, 0.2}, {0.5, 0.05}, {0.0, 1e-8}, {0.0, 1e-6}, {0.0, 0.3}, {0.001, 0.3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        SCOPED_TRACE(c.offset);
        struct Answer {
            bool fitted, translation;
            double largest;
        };
        std::vector<Answer> answers;
        for (const double s : {1.0, 1e-6, 1e6}) {
            SCOPED_TRACE(s);
            qorOptionCache::overrideBodyAbstractionTolerance(c.tolerance * s);
            const double shift[3] = {s, 0.0, 3 * s};
            const std::vector<AffinePoint> masters = {{0, 0, 0}, {s, 0, 0}, {0, s, 0}, {0, 0, s}, {0.7 * s, 0.4 * s, 0.9 * s}};
            std::vector<AffinePoint> targets = moved(masters, kIdentity, shift);
            targets[3][2] += c.offset * s;
            qorSurfaceDependencyMesher* m = mesherWith(masters, targets);
            const bool fitted = m->computeAffineTransformation() == 0;
            answers.push_back({fitted, isDependencyTranslationOnly(m), resultOf(m).largest / s});
            qorSurfaceDependencyMesher::releaseInstance();
        }
        for (size_t k = 1; k < answers.size(); ++k) {
            EXPECT_EQ(answers[k].fitted, answers[0].fitted) << k;
            EXPECT_EQ(answers[k].translation, answers[0].translation) << k;
            EXPECT_NEAR(answers[k].largest, answers[0].largest, 1e-6 * std::max(1e-3, answers[0].largest)) << k;
        }
        // A point off by a third of the section leaves no fit under a tight
        // tolerance; one off by 1e-8 of it is the translation.
        if (c.offset == 0.3)
            EXPECT_FALSE(answers[0].fitted);
        if (c.offset == 1e-8)
            EXPECT_TRUE(answers[0].translation);
    }
}

// A model far from the origin at scale 1e6 is fitted as well as a unit
// one; a target point that is not a number leaves no fit.
TEST_F(AffineFitTest, LargeAndNonFinitePoints)
{
    const double shift[3] = {2e6, 0.0, -1e6};
    std::vector<AffinePoint> masters = {{1e6, 1e6, 0}, {2e6, 1e6, 0}, {1e6, 2e6, 0}, {1e6, 1e6, 1e6}};
    qorSurfaceDependencyMesher* m = mesherWith(masters, moved(masters, kIdentity, shift));
    EXPECT_EQ(m->computeAffineTransformation(), 0);
    EXPECT_TRUE(isDependencyTranslationOnly(m));
    EXPECT_NEAR(resultOf(m).translation[0], 2e6, 1e-6);
    qorSurfaceDependencyMesher::releaseInstance();

    std::vector<AffinePoint> targets = moved(masters, kIdentity, shift);
    targets[2][1] = std::nan("");
    m = mesherWith(masters, targets);
    EXPECT_EQ(m->computeAffineTransformation(), 1);
    EXPECT_FALSE(isDependencyTranslationOnly(m));
}

}  // namespace
