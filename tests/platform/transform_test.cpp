/*
 * Checks scene geometry against numbers that can be worked out by hand: poses through parent
 * links, sibling order, a sprite's world box, material sharing and an orthographic camera's
 * conversions. Each test builds its own Engine and creates its objects through it, so no object
 * passes from one test to the next. Several tests read a value, change the pose, material or
 * screen, and read again, which shows that results follow the current state.
 */
#include <gtest/gtest.h>

#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"

using namespace platform;

namespace {

// Compares axis by axis, so a failed check names the axis that is off. Euler angles get the wider
// 1e-3, being degrees read back from a rotation.
void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Transform, WorldPoseFollowsTheParentChain) {
    Engine e;
    GameObject* board = e.CreateObject("board");
    GameObject* piece = e.CreateObject("piece", board);
    // Scale applies first, then rotation, then position. Local (1, 1) doubles to (2, 2) and lands
    // on (12, 2); after the quarter turn (2, 2) becomes (-2, 2) and lands on (8, 2).
    board->transform().set_position({10, 0, 0});
    board->transform().set_localScale({2, 2, 1});
    piece->transform().set_localPosition({1, 1, 0});
    ExpectNear(piece->transform().position(), {12, 2, 0});
    board->transform().set_rotation(EulerDegrees(0, 0, 90));
    ExpectNear(piece->transform().position(), {8, 2, 0});
    ExpectNear(board->transform().TransformPoint({1, 1, 0}), {8, 2, 0});
    ExpectNear(board->transform().InverseTransformPoint({8, 2, 0}), {1, 1, 0});
    piece->transform().set_position({0, 0, 5});
    ExpectNear(piece->transform().position(), {0, 0, 5});
}

TEST(Transform, SetParentKeepsTheWorldPoseOrTheLocalValues) {
    Engine e;
    GameObject* a = e.CreateObject("a");
    GameObject* group = e.CreateObject("group");
    group->transform().set_position({3, 4, 0});
    group->transform().set_rotation(EulerDegrees(0, 0, 30));
    a->transform().set_position({1, 1, 1});
    a->transform().set_rotation(EulerDegrees(0, 0, 10));
    // With no second argument the world pose stays, so the local one has to change: inside a group
    // turned by 30 degrees, a world angle of 10 is a local angle of -20.
    a->transform().SetParent(&group->transform());
    ExpectNear(a->transform().position(), {1, 1, 1});
    ExpectNear(a->transform().eulerAngles(), {0, 0, 10}, 1e-3f);
    EXPECT_EQ(group->transform().childCount(), 1);
    a->transform().SetParent(nullptr, false);
    ExpectNear(a->transform().position(), a->transform().localPosition());
    EXPECT_EQ(group->transform().childCount(), 0);
}

TEST(Transform, RotateAroundAPointTurnsPositionAndRotation) {
    Engine e;
    GameObject* a = e.CreateObject("a");
    a->transform().set_position({2, 0, 0});
    // The offset from the point, (1, 0, 0), turns into (0, 1, 0); adding the point back gives (1,
    // 1, 0).
    a->transform().RotateAround({1, 0, 0}, {0, 0, 1}, 90);
    ExpectNear(a->transform().position(), {1, 1, 0});
    ExpectNear(a->transform().eulerAngles(), {0, 0, 90}, 1e-3f);
}

TEST(Transform, SiblingOrder) {
    Engine e;
    GameObject* p = e.CreateObject("p");
    GameObject* c0 = e.CreateObject("c0", p);
    GameObject* c1 = e.CreateObject("c1", p);
    EXPECT_EQ(c1->transform().GetSiblingIndex(), 1);
    c1->transform().SetSiblingIndex(0);
    EXPECT_EQ(p->transform().GetChild(0), &c1->transform());
    EXPECT_EQ(p->transform().Find("c0"), &c0->transform());
}

TEST(SpriteRenderer, WorldBoxOfTheTransformedQuad) {
    Engine e;
    auto tex = std::make_shared<Texture>(100, 50);
    GameObject* go = e.CreateObject("s");
    auto* r = go->AddComponent<SpriteRenderer>();
    // At 100 pixels per unit the quad is 1 x 0.5 units. Pivot (0, 1) is its top left corner, so it
    // hangs below the origin.
    r->set_sprite(Sprite::Create(tex, {0, 0, 100, 50}, {0, 1}, 100));
    Bounds b = r->bounds();
    ExpectNear(b.min(), {0, -0.5f, 0});
    ExpectNear(b.max(), {1, 0, 0});
    EXPECT_EQ(b.size().z, 0.0f);  // flat and unrotated: no depth
    go->transform().set_position({1, 1, 0});
    go->transform().set_rotation(EulerDegrees(0, 0, 90));
    b = r->bounds();
    ExpectNear(b.min(), {1, 1, 0});
    ExpectNear(b.max(), {1.5f, 2, 0});
    // The 0.5 high quad now reaches 0.5 * sin 60, about 0.43, in depth.
    go->transform().set_rotation(EulerDegrees(60, 0, 0));  // tilted: depth appears
    EXPECT_GT(r->bounds().size().z, 0.1f);
}

TEST(SpriteRenderer, MaterialIsSharedUntilWrittenThroughTheRenderer) {
    Engine e;
    auto* a = e.CreateObject("a")->AddComponent<SpriteRenderer>();
    auto* b = e.CreateObject("b")->AddComponent<SpriteRenderer>();
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
    // Writing through material() gives this renderer a material of its own, so the red does not
    // reach b.
    a->material().color = Color(1, 0, 0, 1);
    EXPECT_NE(a->sharedMaterial(), b->sharedMaterial());
    EXPECT_EQ(b->sharedMaterial()->color, Color::White());
    auto assembled = std::make_shared<Material>();
    a->set_material(assembled);
    b->set_material(assembled);
    EXPECT_EQ(a->sharedMaterial(), b->sharedMaterial());
}

TEST(Camera, ScreenAndViewportToWorld) {
    Engine e(EngineConfig{800, 400, {}});
    GameObject* go = e.CreateObject("cam");
    go->set_tag("MainCamera");
    auto* cam = go->AddComponent<Camera>();
    go->transform().set_position({0, 0, -10});
    // Half the view height is 5 units, so 400 pixels show 10 units and 800 pixels show 20. The z
    // passed in is the distance in front of the camera: 0 stays at -10 and 10 arrives at 0.
    cam->orthographicSize = 5;
    EXPECT_EQ(e.mainCamera(), cam);
    ExpectNear(cam->ScreenToWorldPoint({400, 200, 0}), {0, 0, -10});
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 0}), {-10, -5, -10});
    ExpectNear(cam->ViewportToWorldPoint({1, 1, 10}), {10, 5, 0});
    ExpectNear(cam->WorldToScreenPoint({10, 5, 0}), {800, 400, 10});
    // Height still spans 10 units, but the square screen narrows the half width from 10 to 5.
    e.SetScreenSize(400, 400);
    ExpectNear(cam->ScreenToWorldPoint({0, 0, 0}), {-5, -5, -10});
}

}  // namespace
