// The frame's sprite list is kept from frame to frame: after each kind of change it holds
// what a fresh walk over every renderer finds, and a frame in which one piece moved looks at
// that piece alone, not at every renderer.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/camera.h"
#include "platform/scene/engine.h"
#include "platform/scene/renderer.h"
#include "platform/view/frame_content.h"
#include "platform/view/scene_view.h"

using namespace platform;

namespace {

// Floats are compared exactly, with no tolerance: an item kept from earlier frames has to equal
// one computed from scratch, not merely come close to it.
bool SameItem(const SpriteDrawItem& a, const SpriteDrawItem& b) {
    return a.texture == b.texture && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
           a.uv.width == b.uv.width && a.uv.height == b.uv.height && a.corners == b.corners &&
           a.color == b.color && a.sortingOrder == b.sortingOrder && a.depth == b.depth &&
           a.relief == b.relief;
}

struct KeptSpriteListTest : ::testing::Test {
    // That makes 400 pieces and 400 shadows, so a full walk of 800 renderers cannot be mistaken
    // for the two looked at when one piece moves.
    static constexpr int kSide = 20;  // pieces a side, each with a shadow child
    Engine engine;
    FrameContent content;
    Camera* camera = nullptr;
    std::vector<SpriteRenderer*> pieces;
    std::shared_ptr<Texture> texture = std::make_shared<Texture>(8, 8, false);
    MaterialPtr material = std::make_shared<Material>();

    void SetUp() override {
        GameObject* eye = engine.CreateObject("Camera");
        camera = eye->AddComponent<Camera>();
        camera->orthographicSize = 12.0f;
        eye->transform().set_localPosition(Vector3(10, 10, -10));
        for (int i = 0; i < kSide * kSide; ++i) {
            GameObject* go = engine.CreateObject("Piece" + std::to_string(i));
            auto* piece = go->AddComponent<SpriteRenderer>();
            piece->set_sprite(Sprite::Create(texture, Rect{0, 0, 8, 8}, Vector2(0.5f), 8.0f));
            piece->set_sharedMaterial(material);
            // Fills the grid row by row: piece 42 lands at x = 42 % 20 = 2 and y = 42 / 20 = 2.
            go->transform().set_localPosition(Vector3(i % kSide, i / kSide, 0));
            // As a child the shadow follows its piece, so moving one piece changes two items of
            // the list.
            auto* shadow = engine.CreateObject("Shadow", go)->AddComponent<SpriteRenderer>();
            shadow->set_sprite(piece->sprite());
            shadow->set_color(Color{0, 0, 0, 0.5f});
            shadow->transform().set_localPosition(Vector3(0.1f, -0.1f, 0.1f));
            pieces.push_back(piece);
        }
        // This first gather meets the whole scene, so each test starts from a complete list and
        // measures only what comes after it.
        Gather();
    }
    void Gather() { content.Gather(engine, nullptr, 640, 480); }
    // The kept list against a fresh walk.
    void ExpectFresh(const std::string& change) {
        // A failed ASSERT returns from this helper alone, not from the calling test, but it keeps
        // the lines below from indexing a missing pass or item.
        ASSERT_EQ(content.passes().size(), 1u) << change;
        std::vector<SpriteDrawItem> fresh;
        SceneView::CollectSprites(engine, *camera, fresh);
        const std::vector<SpriteDrawItem>& kept = content.passes()[0].items;
        ASSERT_EQ(kept.size(), fresh.size()) << change;
        for (size_t i = 0; i < kept.size(); ++i)
            EXPECT_TRUE(SameItem(kept[i], fresh[i])) << change << ", item " << i;
    }
};

TEST_F(KeptSpriteListTest, AfterEachKindOfChangeTheKeptListIsWhatAFreshWalkFinds) {
    auto other = std::make_shared<Texture>(16, 8, false);
    // The changes pile up on one scene in the order listed. The pairs rely on it: piece 12 must be
    // out of sight before it can come back, and pieces 13 and 14 must be off before they are
    // switched on again.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"a piece moved", [&] { pieces[3]->transform().set_localPosition(Vector3(5, 7, 0)); }},
        {"a piece turned", [&] { pieces[4]->transform().set_localEulerAngles(Vector3(0, 0, 30)); }},
        {"a piece and its shadow moved by their parent",
         [&] {
             GameObject* group = engine.CreateObject("Group");
             pieces[5]->transform().SetParent(&group->transform());
             // Takes in the new parent first, so that the check afterwards rests on the move of
             // the group alone, which is made on the group's transform and not on the piece's.
             Gather();
             group->transform().set_localPosition(Vector3(1, 1, 0));
         }},
        {"recoloured",
         [&] {
             pieces[6]->set_color(Color{0, 1, 0, 1});
         }},
        {"flipped", [&] { pieces[7]->set_flipX(true); }},
        {"given another picture",
         [&] {
             pieces[8]->set_sprite(Sprite::Create(other, Rect{0, 0, 16, 8}, Vector2(0.5f), 8.0f));
         }},
        {"lifted above the others", [&] { pieces[9]->set_sortingOrder(5); }},
        {"its own material recoloured",
         [&] {
             // The color is assigned on what material() returns, not through a setter of the
             // renderer, so the list has to notice a change made past the renderer.
             pieces[10]->material().color = Color{1, 0, 0, 1};
         }},
        {"given another material",
         [&] {
             auto blue = std::make_shared<Material>();
             blue->color = Color{0, 0, 1, 1};
             pieces[11]->set_sharedMaterial(blue);
         }},
        {"moved out of sight",
         [&] { pieces[12]->transform().set_localPosition(Vector3(500, 0, 0)); }},
        {"moved back into sight",
         [&] { pieces[12]->transform().set_localPosition(Vector3(2, 2, 0)); }},
        {"switched off", [&] { pieces[13]->set_enabled(false); }},
        {"switched on", [&] { pieces[13]->set_enabled(true); }},
        {"made inactive", [&] { pieces[14]->gameObject().SetActive(false); }},
        {"made active", [&] { pieces[14]->gameObject().SetActive(true); }},
        {"a new piece",
         [&] {
             auto* added = engine.CreateObject("Added")->AddComponent<SpriteRenderer>();
             added->set_sprite(pieces[0]->sprite());
         }},
        {"destroyed", [&] { engine.Destroy(&pieces[15]->gameObject()); }},
        {"the camera panned", [&] { camera->transform().set_localPosition(Vector3(12, 10, -10)); }},
        {"the camera zoomed", [&] { camera->orthographicSize = 6.0f; }},
        {"a piece moved after the camera",
         [&] { pieces[16]->transform().set_localPosition(Vector3(9, 9, 0)); }},
    };
    for (const auto& [name, change] : changes) {
        // Taken before the change runs, since the parent case already gathers once inside it.
        const uint64_t before = content.stamp();
        change();
        engine.Step(1.0f / 60.0f);  // a destruction takes effect at the end of a frame
        Gather();
        ExpectFresh(name);
        EXPECT_NE(content.stamp(), before) << name;
    }
}

TEST_F(KeptSpriteListTest, AFrameInWhichOnePieceMovedLooksAtThatPieceAlone) {
    ASSERT_EQ(content.renderersVisited(), engine.renderers().size());
    ASSERT_EQ(engine.renderers().size(), 2u * kSide * kSide);
    for (int frame = 0; frame < 10; ++frame) {
        // x runs from 3.0 to 3.9, so each frame really moves the piece and has something to look
        // at.
        pieces[42]->transform().set_localPosition(Vector3(3.0f + 0.1f * frame, 4, -1));
        Gather();
        // The piece and its shadow child.
        EXPECT_EQ(content.renderersVisited(), 2u) << "frame " << frame;
    }
    ExpectFresh("dragged");
    // Nothing changed: nothing is looked at, and the frame is the same.
    const uint64_t still = content.stamp();
    Gather();
    EXPECT_EQ(content.renderersVisited(), 0u);
    EXPECT_EQ(content.stamp(), still);
    // A piece told of a change that did not change what it shows leaves the frame the same.
    pieces[42]->set_color(pieces[42]->color());
    // Only the stamp is checked here, as setting the same color may still cost a look at the
    // piece.
    Gather();
    EXPECT_EQ(content.stamp(), still);
}

TEST_F(KeptSpriteListTest, AnotherReaderOfTheChangesMakesTheListBeBuiltAgain) {
    FrameContent second;
    second.Gather(engine, nullptr, 640, 480);
    pieces[1]->transform().set_localPosition(Vector3(8, 8, 0));
    second.Gather(engine, nullptr, 640, 480);  // takes the change
    Gather();
    // The second reader used up the record of what moved, so this one cannot tell which items are
    // stale and looks at all 800 renderers.
    EXPECT_EQ(content.renderersVisited(), engine.renderers().size());
    ExpectFresh("read by another");
}

}  // namespace
