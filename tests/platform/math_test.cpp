/*
 * Checks the platform's small value helpers: rotations and vectors, number formatting, the random
 * ranges, and records turned into JSON text and back. The tests need no engine and compare results
 * with known values or round trips. The two record structs show the pattern the conversion relies
 * on, a VisitFields method that passes each field's key and the field itself to a visitor.
 */
#include <gtest/gtest.h>

#include "platform/math.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/record.h"

using namespace pf;

TEST(Math, EulerRoundTripsInZxyOrder) {
    const Vector3 cases[] = {{10, 20, 30}, {0, 359.5f, 0}, {80, 200, 10}, {300, 45, 350}};
    for (Vector3 e : cases) {
        Vector3 back = Quaternion::Euler(e).eulerAngles();
        Quaternion a = Quaternion::Euler(e), b = Quaternion::Euler(back);
        // Rotations are compared, not angle triples, because different triples can describe the
        // same rotation.
        EXPECT_LT(Quaternion::Angle(a, b), 0.01f) << e.x << " " << e.y << " " << e.z;
        EXPECT_GE(back.y, 0.0f);
        EXPECT_LT(back.y, 360.0f);
    }
    // Yaw is outermost: pitch then yaw turns forward as expected.
    Vector3 f = Quaternion::Euler(90, 0, 0) * Vector3::forward();
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);  // pitch down in a left-handed frame
    Vector3 r = Quaternion::Euler(0, 90, 0) * Vector3::forward();
    EXPECT_NEAR(r.x, 1.0f, 1e-5f);
}

TEST(Math, LookRotationAndGuards) {
    // A zero vector has no direction, so the result falls back to no rotation.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::zero()), Quaternion::identity());
    Quaternion q = Quaternion::LookRotation({1, 0, 0});
    Vector3 f = q * Vector3::forward();
    EXPECT_NEAR(f.x, 1.0f, 1e-5f);
    // Too short to give a reliable direction, so the result is zero, not a unit vector.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    // The step of 5 is longer than the distance of 1 and stops at the target.
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {1, 0, 0}, 5), Vector3(1, 0, 0));
    // Takes the short way across 360: 0.1 - 359.9 is -359.8, which wraps to 0.2.
    EXPECT_NEAR(Mathf::DeltaAngle(359.9f, 0.1f), 0.2f, 1e-3f);
}

TEST(NumText, WholeAndFractional) {
    EXPECT_EQ(NumText(3.0f), "3");
    EXPECT_EQ(NumText(1590.0f), "1590");
    EXPECT_EQ(NumText(20.6f), "20.6");
    EXPECT_EQ(NumText(-0.0f), "0");
    EXPECT_EQ(NumText(0.1f), "0.1");
}

TEST(NumText, FixedDecimalsAndPaddedDigits) {
    // Covers carrying (5.96 becomes 6.0) and a negative value that rounds to zero and must lose
    // its sign.
    const struct { double v; int decimals; const char* text; } fixed[] = {
        {1, 1, "1.0"}, {3.4, 1, "3.4"}, {5.96, 1, "6.0"}, {-2.26, 1, "-2.3"}, {-0.04, 1, "0.0"},
        {1234567.6, 0, "1234568"}, {2.5, 3, "2.500"}};
    for (const auto& c : fixed) EXPECT_EQ(NumTextFixed(c.v, c.decimals), c.text) << c.v;
    // digits is a minimum that leaves out the sign: -1 becomes -01, and 123 is not cut. The
    // smallest int is included because its positive counterpart does not fit in an int.
    const struct { int v; int digits; const char* text; } padded[] = {
        {0, 2, "00"}, {7, 2, "07"}, {10, 2, "10"}, {123, 2, "123"}, {-1, 2, "-01"}, {-600, 2, "-600"},
        {-2147483647 - 1, 2, "-2147483648"}};
    for (const auto& c : padded) EXPECT_EQ(NumTextPadded(c.v, c.digits), c.text) << c.v;
}

TEST(Random, RangesFollowTheEngine) {
    Random::InitState(7);
    // An empty range returns its lower bound.
    EXPECT_EQ(Random::Range(4, 4), 4);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is excluded for ints, but allowed for floats below.
        int v = Random::Range(1, 3);
        EXPECT_TRUE(v == 1 || v == 2);
        float f = Random::Range(0.5f, 1.5f);
        EXPECT_GE(f, 0.5f);
        EXPECT_LE(f, 1.5f);
    }
}

namespace {
struct Inner {
    int A = 1;
    template <class F> void VisitFields(F&& f) { f("A", A); }
};
// Zeta stands before Alpha so that declaration order and sorted order give different text.
struct Outer {
    std::string Zeta = "z";
    float Alpha = 0.1f;
    std::vector<Inner> Items{Inner{}, Inner{}};
    bool Flag = true;
    template <class F> void VisitFields(F&& f) { f("Zeta", Zeta); f("Alpha", Alpha); f("Items", Items); f("Flag", Flag); }
};
}  // namespace

TEST(Record, KeepsDeclarationOrderAndFloats) {
    Outer o;
    o.Alpha = 20.6f;
    EXPECT_EQ(ToJsonText(o), R"({"Zeta":"z","Alpha":20.6,"Items":[{"A":1},{"A":1}],"Flag":true})");
    // Each value must come back exactly equal, including a repeating fraction and one close to the
    // largest float.
    for (float v : {0.1f, 1.0f / 3.0f, 123456.79f, 1e-20f, 3.4e38f}) {
        Outer a;
        a.Alpha = v;
        Outer b;
        ASSERT_TRUE(FromJsonText(ToJsonText(a), b));
        EXPECT_EQ(a.Alpha, b.Alpha);
    }
}

TEST(Record, MissingAndMistypedKeysKeepDefaults) {
    Outer o;
    // A value of the wrong type, a missing key and an unknown key are all passed over without
    // failing the call; Flag is still read.
    ASSERT_TRUE(FromJsonText(R"({"Alpha":"x","Flag":false,"Unknown":3})", o));
    EXPECT_EQ(o.Alpha, 0.1f);
    EXPECT_FALSE(o.Flag);
    EXPECT_EQ(o.Zeta, "z");
    std::string err;
    // Text cut short is a failure, unlike a wrong type, and fills the error string.
    EXPECT_FALSE(FromJsonText("{\"Zeta\":", o, &err));
    EXPECT_FALSE(err.empty());
}
