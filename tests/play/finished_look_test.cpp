// Pieces at home wear the finished picture: the picture's colours in the piece's outline,
// opaque, grown a little over the picture only; a piece taken back from home wears its own
// look again; a loop that does not ask leaves home pieces as the board dresses them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "play/finished_look.h"
#include "play_fixture.h"

namespace {

using namespace platform;
using game::GameController;

// A w x h picture of one colour per third across, opaque.
TexturePtr Thirds(int w, int h) {
    auto tex = std::make_shared<Texture>(w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            tex->SetPixel(x, y,
                          x < w / 3       ? Color(1, 0, 0, 1)
                          : x < 2 * w / 3 ? Color(0, 1, 0, 1)
                                          : Color(0, 0, 1, 1));
    tex->Apply();
    return tex;
}

TEST(PaintFromPicture, ThePieceWearsThePictureInItsOutlineGrownOnlyOverThePicture) {
    // A 10 x 10 piece picture whose 2 x 2 in the middle is opaque, covering (0, 0)-(10, 10)
    // in the world; the picture covers (0, 0)-(30, 10), so the piece lies over its left
    // third, and everything left of x = 0 is off the picture.
    Texture piece(10, 10, false);
    for (int y = 4; y < 6; ++y)
        for (int x = 4; x < 6; ++x)
            piece.SetPixel(x, y, Color(0.5f, 0.5f, 0.5f, 1));
    const TexturePtr picture = Thirds(30, 10);
    const Bounds pieceBox(Vector3(5, 5, 0), Vector3(10, 10, 0));
    const Bounds pictureBox(Vector3(15, 5, 0), Vector3(30, 10, 0));
    const TexturePtr out = game::PaintFromPicture(piece, {0, 0, 10, 10}, pieceBox, *picture,
                                                  {0, 0, 30, 10}, pictureBox);
    ASSERT_EQ(out->width(), 10);
    ASSERT_EQ(out->height(), 10);
    EXPECT_EQ(out->GetPixel32(5, 5), Color32(255, 0, 0, 255)) << "the picture's colour";
    EXPECT_EQ(out->wrapMode(), TextureWrapMode::Clamp) << "no hair of the far edge drawn";
    EXPECT_EQ(out->GetPixel32(1, 5).a, 255) << "grown by a few pixels";
    EXPECT_EQ(out->GetPixel32(0, 5).a, 0) << "but no farther";

    // The same piece half off the picture's left edge: nothing grows off the picture.
    const Bounds offEdge(Vector3(0, 5, 0), Vector3(10, 10, 0));  // x -5..5
    const TexturePtr edge = game::PaintFromPicture(piece, {0, 0, 10, 10}, offEdge, *picture,
                                                   {0, 0, 30, 10}, pictureBox);
    EXPECT_EQ(edge->GetPixel32(3, 5).a, 0) << "off the picture (x -1.5)";
    EXPECT_EQ(edge->GetPixel32(8, 5).a, 255);
}

// A w x h picture of noise, opaque.
TexturePtr Noise(int w, int h) {
    auto tex = std::make_shared<Texture>(w, h, false);
    uint32_t s = 777;
    for (Color32& p : tex->mutablePixels32()) {
        s = s * 1664525u + 1013904223u;
        p = Color32(static_cast<uint8_t>(s >> 24), static_cast<uint8_t>(s >> 16),
                    static_cast<uint8_t>(s >> 8), 255);
    }
    tex->Apply();
    return tex;
}

TEST(PaintFromPicture, OnlyTheBlockItSamplesGivesTheSamePixelsAsTheWholePicture) {
    // The picture covers (0, 0)-(40, 30) in the world, 64 x 48 pixels; the piece (a disc of
    // opaque pixels in a 16 x 16 picture) lies inside it, across each edge and over a corner,
    // with the picture's edges clamped or repeated.
    Texture piece(16, 16, false);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 8) * (x - 8) + (y - 8) * (y - 8) < 40)
                piece.SetPixel(x, y, Color(0.5f, 0.5f, 0.5f, 1));
    const Bounds pictureBox(Vector3(20, 15, 0), Vector3(40, 30, 0));
    const struct {
        const char* where;
        Vector3 centre;
    } places[] = {
        {"inside", {13.3f, 11.7f, 0}},
        {"across the left edge", {0.4f, 15, 0}},
        {"across the right edge", {39.6f, 14.2f, 0}},
        {"across the bottom", {20, 0.3f, 0}},
        {"over the top right corner", {39.9f, 29.8f, 0}},
    };
    for (TextureWrapMode wrap : {TextureWrapMode::Clamp, TextureWrapMode::Repeat}) {
        const TexturePtr picture = Noise(64, 48);
        picture->set_wrapMode(wrap);
        for (const auto& place : places) {
            SCOPED_TRACE(place.where);
            const Bounds box(place.centre, Vector3(7, 7, 0));
            const Rect whole{0, 0, 64, 48};
            const TexturePtr expected =
                game::PaintFromPicture(piece, {0, 0, 16, 16}, box, *picture, whole, pictureBox);
            const game::PictureBlock b =
                game::PictureBlockFor(piece, {0, 0, 16, 16}, box, 64, 48, whole, pictureBox);
            ASSERT_LE(b.x0, b.x1);
            ASSERT_LE(b.y0, b.y1);
            // The block, each pixel taken with the picture's wrap, and nothing else of it.
            Texture block(b.x1 - b.x0 + 1, b.y1 - b.y0 + 1, false);
            block.set_wrapMode(TextureWrapMode::Clamp);
            for (int y = b.y0; y <= b.y1; ++y)
                for (int x = b.x0; x <= b.x1; ++x)
                    block.SetPixel(x - b.x0, y - b.y0, picture->GetPixel(x, y));
            const TexturePtr painted = game::PaintFromPicture(
                piece, {0, 0, 16, 16}, box, game::PictureWindow{block, b.x0, b.y0, 64, 48}, whole,
                pictureBox);
            EXPECT_TRUE(painted->pixels32() == std::vector<Color32>(expected->pixels32().begin(),
                                                                    expected->pixels32().end()));
        }
    }
}

struct FinishedLookPlay : ::testing::Test, play_test::PlayScreen {
    SpritePtr own;
    SpriteRenderer* picture = nullptr;

    void Build(bool ask) {
        BuildBoard(3, 1);
        auto opaque = std::make_shared<Texture>(8, 8, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                opaque->SetPixel(x, y, Color(0.5f, 0.5f, 0.5f, 1));
        own = Sprite::Create(opaque, {0, 0, 8, 8}, {0.5f, 0.5f}, 8.0f);
        for (int i = 0; i < 3; ++i)
            board->transform().GetChild(i)->gameObject().GetComponent<SpriteRenderer>()->set_sprite(
                own);
        // The finished picture over the board's picture area, (0, -1)-(3, 0).
        GameObject* bg = engine.CreateObject("Background");
        picture = bg->AddComponent<SpriteRenderer>();
        picture->set_sprite(Sprite::Create(Thirds(24, 8), {0, 0, 24, 8}, {0.0f, 1.0f}, 8.0f));
        StartLoop([&](GameController& l) {
            l.background = picture;
            l.adjustBackground = false;
            l.homeShowsPicture = ask;
        });
    }
    SpriteRenderer* Renderer(int id) {
        return dynamic_cast<SpriteRenderer*>(board->pieces[static_cast<size_t>(id)].renderer.get());
    }
};

TEST_F(FinishedLookPlay, APlacedPieceWearsThePictureAndATakenBackOneItsOwnLook) {
    Build(true);
    PlacePiece(1);
    RunFor(0.5f);
    ASSERT_TRUE(std::find(board->movedPieces.begin(), board->movedPieces.end(), 1) ==
                board->movedPieces.end())
        << "piece 1 is home";
    SpriteRenderer* r = Renderer(1);
    ASSERT_NE(r->sprite(), own);
    ASSERT_TRUE(r->sprite()->texture);
    EXPECT_EQ(r->sprite()->texture->GetPixel32(4, 4), Color32(0, 255, 0, 255))
        << "the middle third's colour";
    EXPECT_FLOAT_EQ(r->sharedMaterial()->color.a, 1.0f) << "opaque";
    const MaterialPtr finished = r->sharedMaterial();
    EXPECT_EQ(Renderer(0)->sprite(), own) << "a loose piece keeps its look";

    loop->aids().Undo(*loop);
    RunFor(0.2f);
    ASSERT_TRUE(std::find(board->movedPieces.begin(), board->movedPieces.end(), 1) !=
                board->movedPieces.end())
        << "piece 1 is loose again";
    EXPECT_EQ(r->sprite(), own);
    EXPECT_NE(r->sharedMaterial(), finished) << "not the finished material";
}

TEST_F(FinishedLookPlay, ALoopThatDoesNotAskLeavesHomePiecesAsTheBoardDressesThem) {
    Build(false);
    PlacePiece(1);
    RunFor(0.5f);
    EXPECT_EQ(Renderer(1)->sprite(), own);
    EXPECT_FLOAT_EQ(Renderer(1)->sharedMaterial()->color.a, board->finalTransparency);
}

}  // namespace
