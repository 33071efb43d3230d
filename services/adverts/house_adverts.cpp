/*
 * Serves adverts from picture files in a folder, drawn on canvases of their own above the game.
 * HouseAdverts, its banners and its full-screen adverts share one HouseAdvertState, which lists
 * the pictures and keeps weak references to the views handed out. LoadAd starts decoding the next
 * picture. UpdateAdverts, called each frame by the pump that Initialize creates or through
 * HouseAdverts::Update, collects finished pictures and marks the views loaded. Without one of
 * those two calls no advert ever becomes loaded.
 */
#include "services/adverts/house_adverts.h"

#include <algorithm>
#include <chrono>
#include <future>

#include "core/log.h"
#include "core/threads.h"
#include "formats/picture_codec.h"
#include "platform/scene/engine.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/selectable.h"

namespace platform {

namespace {

// Canvases of the adverts draw above every scene's.
constexpr int kBannerOrder = 900;
// Above the banner's order, so a full-screen advert covers the banner as well.
constexpr int kFullScreenOrder = 1000;

// A picture being decoded on a worker, then the decoded picture.
class PictureLoad {
  public:
    // Drops any earlier picture and begins a new load. The task gets its own copy of the path and
    // touches no member. Replacing a future from std::async whose thread is still running waits
    // for that thread, so starting again in the middle of a load can block.
    void Start(const std::filesystem::path& path) {
        path_ = path;
        picture_.reset();
        // Where no thread can start (a page without threads) the load runs in Poll.
        future_ = std::async(ThreadsAvailable() ? std::launch::async : std::launch::deferred,
                             [p = path.string()] { return LoadImageFile(p); });
    }
    // True once the picture has arrived; a picture that cannot be read is logged once.
    bool Poll() {
        // A wait of zero seconds only asks for the state and never blocks. A future without a task
        // must not be waited on, so it counts as not ready.
        const std::future_status status = future_.valid()
                                              ? future_.wait_for(std::chrono::seconds(0))
                                              : std::future_status::timeout;
        // A deferred task never turns ready by itself; the get() below runs the decoding right
        // here, within the frame.
        if (status == std::future_status::ready || status == std::future_status::deferred) {
            // get() empties the future, so each result is taken once and pending() turns false.
            // After a failure nothing more happens until Start is called again.
            DecodedImage image = future_.get();
            if (image)
                picture_ = image.texture;
            else
                Log::Warning("House advert " + path_.string() + " can't be read: " + image.error);
        }
        return picture_ != nullptr;
    }
    // True from Start until Poll has taken the result, whether that was a picture or an error.
    bool pending() const { return future_.valid(); }
    const TexturePtr& picture() const { return picture_; }

  private:
    std::filesystem::path path_;
    std::future<DecodedImage> future_;
    TexturePtr picture_;
};

// Reads the size from the texture, so it needs one that has arrived. The sprite covers the whole
// picture, with its pivot in the middle.
SpritePtr WholeSprite(const TexturePtr& t) {
    return Sprite::Create(
        t, Rect{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())},
        Vector2(0.5f, 0.5f));
}

// Makes a root object that outlives scene changes, so whoever asks for it must also destroy it.
// Matching fully to the height makes one unit the screen's height divided by the reference height.
// The banner replaces this scaling in Fit.
GameObject* MakeCanvas(Engine& engine, const std::string& name, int order, Vector2 reference) {
    GameObject* root = engine.CreateObject(name);
    engine.DontDestroyOnLoad(root);
    root->AddComponent<RectTransform>();
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = reference;
    canvas->screenMatchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    canvas->matchWidthOrHeight = 1.0f;
    canvas->sortingOrder = order;
    return root;
}

RectTransform* Child(Engine& engine, GameObject* parent, const std::string& name) {
    GameObject* go = engine.CreateObject(name, parent);
    return go->AddComponent<RectTransform>();
}

}  // namespace

class HouseBanner;
class HouseFullScreen;

// Shared ownership keeps this alive as long as the service or any view exists, even when a view
// outlasts the service. The engine is a plain reference and has to outlive them all.
struct HouseAdvertState {
    explicit HouseAdvertState(Engine& e, std::filesystem::path f)
        : engine(e), folder(std::move(f)) {}

    Engine& engine;
    std::filesystem::path folder;
    std::vector<std::filesystem::path> banners, fullScreens;
    size_t nextBanner = 0, nextFullScreen = 0;
    int fullScreenShows = 0;
    // Weak, because the views own the state: strong references both ways would keep each other
    // alive for ever.
    std::vector<std::weak_ptr<HouseBanner>> bannerViews;
    std::vector<std::weak_ptr<HouseFullScreen>> fullScreenAds;
    Ref<GameObject> pump;

    // Hands the pictures out in turn: a list of three gives 0, 1, 2, then 0 again. The empty path
    // for an empty list tells LoadAd there is nothing to load, and it keeps the remainder from
    // dividing by zero.
    std::filesystem::path Next(std::vector<std::filesystem::path>& list, size_t& next) {
        if (list.empty())
            return {};
        return list[next++ % list.size()];
    }
};

// A banner's state is three flags: loaded_, wantShown_ and retired_. Show, Hide and the arrival of
// a picture each change one flag and then call Present, which brings the canvas into line. Show
// and LoadAd may therefore come in either order.
class HouseBanner : public BannerView {
  public:
    HouseBanner(std::shared_ptr<HouseAdvertState> state, AdSize size, AdPosition position)
        : state_(std::move(state)), size_(size), position_(position) {}

    void LoadAd() override {
        auto path = state_->Next(state_->banners, state_->nextBanner);
        if (path.empty()) {
            Log::Warning("No house banner pictures in " + state_->folder.string());
            return;
        }
        load_.Start(path);
    }
    // Before the picture has arrived this only records the wish; Update presents the banner when
    // loading is done.
    void Show() override {
        wantShown_ = true;
        Present();
    }
    void Hide() override {
        wantShown_ = false;
        Present();
    }
    bool IsLoaded() const override { return loaded_; }
    bool IsVisible() const override { return loaded_ && wantShown_; }
    AdPosition position() const { return position_; }

    // Once loaded, polling stops, but Fit goes on each frame to follow changes of the screen.
    void Update() {
        if (!loaded_ && load_.pending() && load_.Poll()) {
            loaded_ = true;
            Present();
        }
        Fit();
    }
    // Taken over by a newer banner at the same edge.
    void Retire() {
        // Destroys the canvas at once, though the banner object may still be held elsewhere. With
        // retired_ set, a later Show on it builds nothing.
        if (GameObject* go = root_.get())
            state_->engine.Destroy(go);
        root_.reset();
        retired_ = true;
    }

  private:
    void Present() {
        // Waits for the picture, since Build makes a sprite from it. A banner that is loaded but
        // not wanted is still built and then left inactive, so Show only has to switch it on.
        if (!loaded_ || retired_)
            return;
        if (!root_)
            Build();
        if (GameObject* go = root_.get())
            go->SetActive(wantShown_);
    }
    void Build() {
        Engine& engine = state_->engine;
        GameObject* root = MakeCanvas(engine, "HouseBanner", kBannerOrder, Vector2(1.0f));
        RectTransform* rt = Child(engine, root, "Banner");
        const bool bottom = position_ == AdPosition::Bottom;
        // Anchor and pivot both sit at the middle of the chosen edge, so the banner grows inwards
        // from that edge.
        rt->anchorMin = rt->anchorMax = Vector2(0.5f, bottom ? 0.0f : 1.0f);
        rt->pivot = Vector2(0.5f, bottom ? 0.0f : 1.0f);
        rt->anchoredPosition = Vector2(0.0f);
        rt->sizeDelta = Vector2(static_cast<float>(size_.width), static_cast<float>(size_.height));
        auto* image = rt->gameObject().AddComponent<Image>();
        image->sprite = WholeSprite(load_.picture());
        // A desktop banner opens nothing: clicks reach the game below it.
        image->raycastTarget = false;
        root_ = Ref<GameObject>(root);
        // An all-zero record differs from any real screen, so the Fit that follows does its work
        // for the new canvas.
        fitted_ = {};
        Fit();
    }
    // The banner's canvas counts in its own density-independent units, as many to the pixel
    // as the screen's size asks now (it follows a turned phone), standing on the safe inset.
    void Fit() {
        GameObject* root = root_.get();
        if (!root)
            return;
        Engine& engine = state_->engine;
        // Everything the fit depends on. Fit runs each frame and stops below when none of it has
        // changed.
        const FittedTo now{engine.screenWidth(), engine.screenHeight(), engine.pixelRatio(),
                           engine.safeInsets()};
        if (now == fitted_)
            return;
        fitted_ = now;
        auto* canvas = root->GetComponent<Canvas>();
        // For the standard 320 x 50 banner, a 1280 x 720 screen with ratio 1 gives 1.5, so it
        // covers 480 x 75 pixels. On a 1080 x 2400 screen with ratio 3 the width decides: 1080 /
        // 320 = 3.375, and it spans the full width.
        const float scale = BannerPixelScale(now.width, now.height, now.ratio, size_);
        canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
        // The scale is 0 for a screen without size; the lower limit keeps the division by it below
        // finite.
        canvas->scaleFactor = std::max(scale, 1e-3f);
        // The first child is the banner rectangle that Build made.
        if (!root->transform().children().empty()) {
            auto* rt =
                root->transform().children().front()->gameObject().GetComponent<RectTransform>();
            const bool bottom = position_ == AdPosition::Bottom;
            const float inset = bottom ? now.insets.bottom : now.insets.top;
            // The inset comes in pixels and positions are in canvas units: 60 pixels at a scale of
            // 1.5 are 40 units. The banner moves up from the bottom edge or down from the top one.
            rt->anchoredPosition = Vector2(0.0f, (bottom ? inset : -inset) / canvas->scaleFactor);
        }
        engine.frames().MarkChanged();
    }

    struct FittedTo {
        int width = 0, height = 0;
        float ratio = 0.0f;
        SafeInsets insets;
        bool operator==(const FittedTo&) const = default;
    };
    FittedTo fitted_;

    std::shared_ptr<HouseAdvertState> state_;
    AdSize size_;
    AdPosition position_;
    PictureLoad load_;
    Ref<GameObject> root_;
    bool loaded_ = false;
    bool wantShown_ = false;
    bool retired_ = false;
};

// An advert for a single showing. used_ is set by Show and never cleared, so after that IsLoaded
// stays false and another showing needs a new object from CreateFullScreen.
class HouseFullScreen : public FullScreenAd {
  public:
    explicit HouseFullScreen(std::shared_ptr<HouseAdvertState> state) : state_(std::move(state)) {}

    void LoadAd() override {
        auto path = state_->Next(state_->fullScreens, state_->nextFullScreen);
        if (path.empty()) {
            Log::Warning("No house full-screen pictures in " + state_->folder.string());
            return;
        }
        load_.Start(path);
    }
    bool IsLoaded() const override { return loaded_ && !used_; }
    void Show() override {
        if (!IsLoaded())
            return;
        // Set before building, so a second Show returns early and can't stack another canvas.
        used_ = true;
        Build();
        ++state_->fullScreenShows;
        Log::Info("Full-screen advert shown");
    }
    // Follows the canvas itself: true from Build until the close button has destroyed it.
    bool IsShowing() const override { return root_.get() != nullptr; }

    void Update() {
        if (!loaded_ && load_.pending() && load_.Poll())
            loaded_ = true;
    }

  private:
    // Makes the parts from back to front: the shade over the whole screen, the picture 40 units in
    // from each edge, then the close button.
    void Build() {
        Engine& engine = state_->engine;
        GameObject* root =
            MakeCanvas(engine, "HouseFullScreenAd", kFullScreenOrder, Vector2(1280.0f, 720.0f));
        RectTransform* backdrop = Child(engine, root, "Backdrop");
        backdrop->Stretch();
        auto* shade = backdrop->gameObject().AddComponent<Image>();
        shade->color = Color{0.02f, 0.03f, 0.05f, 0.92f};  // takes every click
        RectTransform* picture = Child(engine, root, "Advert");
        picture->Stretch();
        picture->set_offsetMin(Vector2(40.0f, 40.0f));
        picture->set_offsetMax(Vector2(-40.0f, -40.0f));
        auto* image = picture->gameObject().AddComponent<Image>();
        image->sprite = WholeSprite(load_.picture());
        image->preserveAspect = true;
        RectTransform* close = Child(engine, root, "AdClose");
        close->anchorMin = close->anchorMax = close->pivot = Vector2(1.0f, 1.0f);
        // Clear of the corner the device covers; the canvas follows the screen's height.
        const float unitsPerPixel = 720.0f / static_cast<float>(std::max(1, engine.screenHeight()));
        // Insets are in pixels, the canvas is 720 units high. On a screen 1440 pixels high a unit
        // is two pixels, so a right inset of 60 becomes 30 and the button stands at -46.
        close->anchoredPosition = Vector2(-16.0f - engine.safeInsets().right * unitsPerPixel,
                                          -16.0f - engine.safeInsets().top * unitsPerPixel);
        close->sizeDelta = Vector2(64.0f, 64.0f);
        auto* closeImage = close->gameObject().AddComponent<Image>();
        closeImage->color = Color{0.12f, 0.12f, 0.14f, 0.95f};
        auto* button = close->gameObject().AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(closeImage);
        RectTransform* cross = Child(engine, &close->gameObject(), "Label");
        cross->Stretch();
        auto* label = cross->gameObject().AddComponent<Text>();
        label->text = "X";
        label->fontSize = 36;
        root_ = Ref<GameObject>(root);
        // The listener captures this reference and the engine, not the advert object. The button
        // thus still closes the canvas after the last holder has let the advert go.
        Ref<GameObject> handle = root_;
        Engine* e = &engine;
        button->onClick.AddListener([handle, e] {
            if (GameObject* go = handle.get())
                e->Destroy(go);
            Log::Info("Full-screen advert closed");
        });
    }

    std::shared_ptr<HouseAdvertState> state_;
    PictureLoad load_;
    Ref<GameObject> root_;
    bool loaded_ = false;
    bool used_ = false;
};

namespace {

// Locking keeps a view alive for the length of its own update. Views already gone are skipped here
// and removed from the lists when the next one of their kind is created.
void UpdateAdverts(HouseAdvertState& state) {
    for (auto& weak : state.bannerViews) {
        if (auto view = weak.lock())
            view->Update();
    }
    for (auto& weak : state.fullScreenAds) {
        if (auto ad = weak.lock())
            ad->Update();
    }
}

// Polls the loads once a frame.
class HouseAdvertPump : public ComponentBase<HouseAdvertPump> {
  public:
    // Weak, so the pump's object, which stays with the engine across scenes, doesn't keep the
    // adverts alive. Once the state is gone the pump does nothing.
    std::weak_ptr<HouseAdvertState> state;

  protected:
    void OnFrame() override {
        if (auto s = state.lock())
            UpdateAdverts(*s);
    }
};

// Lists the .png files whose names begin with the prefix. The error code takes the place of an
// exception, so a missing folder gives an empty list, and LoadAd then logs a warning.
std::vector<std::filesystem::path> Pictures(const std::filesystem::path& folder,
                                            const std::string& prefix) {
    std::vector<std::filesystem::path> out;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file(ec) && name.rfind(prefix, 0) == 0 &&
            entry.path().extension() == ".png")
            out.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes the rotation the same on each run. Names
    // compare character by character, so banner_10 comes before banner_2.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// The folder is read once, here. Pictures added later are not picked up by this service.
HouseAdverts::HouseAdverts(Engine& engine, std::filesystem::path folder)
    : state_(std::make_shared<HouseAdvertState>(engine, std::move(folder))) {
    state_->banners = Pictures(state_->folder, "banner_");
    state_->fullScreens = Pictures(state_->folder, "fullscreen_");
}

HouseAdverts::~HouseAdverts() = default;

void HouseAdverts::Initialize(std::function<void()> done) {
    // Calling again keeps the pump that is there, so the views aren't updated by several pumps.
    // The callback is still run on each call, before this returns, and may be empty.
    if (!state_->pump) {
        GameObject* go = state_->engine.CreateObject("HouseAdverts");
        state_->engine.DontDestroyOnLoad(go);
        auto* pump = go->AddComponent<HouseAdvertPump>();
        pump->state = state_;
        state_->pump = Ref<GameObject>(go);
    }
    if (done)
        done();
}

// Keeps one banner to an edge: a live one at the same position loses its canvas to the new one.
// The caller owns the result, since the list holds only a weak reference. The advert id isn't
// used.
std::shared_ptr<BannerView> HouseAdverts::CreateBanner(const std::string&, AdSize size,
                                                       AdPosition position) {
    for (auto& weak : state_->bannerViews) {
        if (auto older = weak.lock(); older && older->position() == position)
            older->Retire();
    }
    std::erase_if(state_->bannerViews, [](const auto& w) { return w.expired(); });
    auto view = std::make_shared<HouseBanner>(state_, size, position);
    state_->bannerViews.push_back(view);
    return view;
}

// Unlike banners, earlier full-screen adverts are left as they are, so several can be loading at
// once.
std::shared_ptr<FullScreenAd> HouseAdverts::CreateFullScreen(const std::string&) {
    std::erase_if(state_->fullScreenAds, [](const auto& w) { return w.expired(); });
    auto ad = std::make_shared<HouseFullScreen>(state_);
    state_->fullScreenAds.push_back(ad);
    return ad;
}

// Takes the same step as the pump, so loading can also be driven by hand without Initialize. An
// extra call in a frame merely polls again.
void HouseAdverts::Update() {
    UpdateAdverts(*state_);
}

int HouseAdverts::fullScreenShows() const {
    return state_->fullScreenShows;
}

}  // namespace platform
