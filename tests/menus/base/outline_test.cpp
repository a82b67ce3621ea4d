// The outline effect on a plain vertex list: eight copies in the effect colour under the element's own
// vertices, the axis copies at 0.7071 of the distance, and nothing at all when off or at distance zero.
#include <gtest/gtest.h>

#include "menus/base/m_outline.h"
#include "tests/menus/base/base_fixture.h"

// Feeds a three-vertex list straight to ModifyMesh, where every copy can be found by its index,
// and then checks a text of the real scene for the same ninefold vertex count. The component is
// made anew in SetUp for each test, so switching it off in one does not reach the next.
class Outline : public BaseFixture {
protected:
    void SetUp() override {
        BaseFixture::SetUp();
        Open(4, 0, CamPos::Start);
        outline = pf::GameObject::Create("Outlined")->AddComponent<M_Outline>();
        outline->effectColor = {1, 0, 0, 0.5f};
        outline->effectDistance = {2, 2};
    }
    // One triangle at known points, half transparent.
    static std::vector<pf::UIVertex> Triangle() {
        std::vector<pf::UIVertex> v(3);
        const pf::Vector3 at[] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}};
        for (int i = 0; i < 3; ++i) {
            v[i].position = at[i];
            v[i].color = {255, 255, 255, 128};
            // A different u for each vertex, so copies with their vertices in the wrong order
            // would be noticed.
            v[i].uv0 = {0.25f * i, 0.5f};
        }
        return v;
    }
    M_Outline* outline = nullptr;
};

TEST_F(Outline, EightCopiesUnderTheElement) {
    std::vector<pf::UIVertex> v = Triangle();
    outline->ModifyMesh(v);
    ASSERT_EQ(v.size(), 27u) << "9 x N";
    // The order matters as well as the values, since copy c fills vertices 3c to 3c + 2. The axis
    // copies lie at 2 x 0.7071 = 1.4142.
    const float off[8][2] = {{2, 2}, {1.4142f, 0}, {2, -2}, {0, 1.4142f}, {-2, 2}, {-1.4142f, 0}, {-2, -2}, {0, -1.4142f}};
    // A second triangle to compare with, because ModifyMesh has changed the first list in place.
    const std::vector<pf::UIVertex> src = Triangle();
    for (int copy = 0; copy < 8; ++copy)
        for (int i = 0; i < 3; ++i) {
            const pf::UIVertex& s = v[copy * 3 + i];
            EXPECT_NEAR(s.position.x - src[i].position.x, off[copy][0], 1e-4f) << "copy " << copy;
            EXPECT_NEAR(s.position.y - src[i].position.y, off[copy][1], 1e-4f) << "copy " << copy;
            EXPECT_EQ(s.color.r, 255);
            EXPECT_EQ(s.color.g, 0);
            EXPECT_EQ(s.color.a, 64) << "128 (0.5 rounded to 8 bits) times the vertex's 128 / 255";
            EXPECT_EQ(s.uv0, src[i].uv0) << "only position and colour change";
        }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(v[24 + i].position, src[i].position) << "the element itself last, on top";
        EXPECT_EQ(v[24 + i].color, src[i].color);
    }
}

TEST_F(Outline, OffOrAtDistanceZeroTheElementIsUnchanged) {
    for (int k = 0; k < 2; ++k) {
        std::vector<pf::UIVertex> v = Triangle();
        if (k == 0) outline->effectDistance = {0, 0};
        else {
            // The distance is restored first, so that only the disabled state can explain an
            // unchanged list in the second round.
            outline->effectDistance = {2, 2};
            outline->SetEnabled(false);
        }
        outline->ModifyMesh(v);
        ASSERT_EQ(v.size(), 3u);
        EXPECT_EQ(v[1].position, Triangle()[1].position);
    }
}

TEST_F(Outline, TheScreensTextsCarryIt) {
    Open(4, 0, CamPos::Build);
    pf::GameObject* label = Obj("CurrencyTxt");
    ASSERT_NE(label->GetComponent<M_Outline>(), nullptr);
    const size_t n = label->GetComponent<pf::Text>()->mesh().size();
    // Needed beside the next check, because an empty mesh would also be divisible by 9.
    EXPECT_GT(n, 0u);
    EXPECT_EQ(n % 9, 0u);
}
