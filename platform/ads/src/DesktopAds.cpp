// DesktopAds.cpp — house ads in the retained UI, and the provider registry of a world.
#include "framework/render/qzTextureInfo.h"
#include "platform/ads/Ads.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Texture2D.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace ads {

namespace {

using engine::Vec2;

constexpr Vec2 kDesignScreen{320, 480};
constexpr Vec2 kBannerSize{320, 50};  // design units
constexpr Vec2 kCloseSize{36, 36};    // design units
constexpr Vec2 kCloseInset{-10, 10};  // from the top right corner, design units
// Interstitial canvases sort above banner ones (950 against 900), so a full-screen ad also covers
// a visible banner.
constexpr int kBannerSortOrder = 900; // over the game's canvases
constexpr int kInterstitialSortOrder = 950;
constexpr engine::Color kPlainPanel{0.125f, 0.149f, 0.290f, 1}; // the panel fill, when art is missing

// The time the desktop's loads count in: real time, which a held game clock does not stop.
double now(engine::World& world) {
    return world.time().realtimeSinceStartup;
}

// A retained-UI element showing the atlas frame at `creative`, or a plain panel (one warning) without it.
engine::UiElement& pictureElement(engine::Object& parent, std::string_view name, std::string_view creative) {
    engine::World& world = parent.world();
    engine::Object& o = world.createObject(std::string(name), &parent.transform());
    auto& element = o.addComponent<engine::UiElement>();
    auto& panel = o.addComponent<engine::UiPanel>();
    const auto* frame = world.load<qz2D::qzTextureInfo>(creative);
    const engine::Texture2D* page = frame ? frame->texture.get() : nullptr;
    // A frame stored rotated in the atlas is refused like a missing one, because a plain UV
    // rectangle cannot turn it upright.
    if (!page || frame->rotated) {
        engine::log::warning("ads: no creative " + std::string(creative));
        panel.color = kPlainPanel;
        return element;
    }
    const float w = float(page->width()), h = float(page->height());
    panel.texture = engine::Ref<const engine::Texture2D>(page);
    // The frame's pixel rectangle as fractions of its page: x 64 and width 128 on a page 256 wide
    // give 0.25 and 0.5.
    panel.uvRect = {float(frame->x) / w, float(frame->y) / h, float(frame->width) / w,
                    float(frame->height) / h};
    return element;
}

// A canvas of its own on a new child of `owner`, in design units across the window's width.
engine::UiCanvas& canvasOn(engine::Object& owner, std::string_view name, int sortOrder) {
    engine::Object& o = owner.world().createObject(std::string(name), &owner.transform());
    auto& canvas = o.addComponent<engine::UiCanvas>();
    canvas.sortOrder = sortOrder;
    return canvas;
}

// Without fill, loadAt_ never leaves −1, so Update never builds the canvas and the height stays 0.
class HouseBanner final : public BannerView {
public:
    HouseBanner(std::string unitId, bool fill) : fill_(fill) { unitId_ = std::move(unitId); }

    void loadAd(const AdRequest& request) override {
        request_ = request;
        // The request is stored even when this returns, so lastRequest() gives the latest call
        // while the running or finished load is left alone.
        if (loaded_ || loadAt_ >= 0)
            return;
        if (!fill_) {
            engine::log::info("ads: no fill for banner " + unitId_);
            return;
        }
        loadAt_ = now(world()) + kBannerLoadSeconds;
    }
    void show() override { setShown(true); }
    void hide() override { setShown(false); }
    bool shown() const override { return shown_; }
    bool loaded() const override { return loaded_; }
    // A window 640 pixels wide has scale 2, so the loaded banner reports 50 × 2 = 100 pixels,
    // whether shown or hidden.
    float heightInPixels() const override { return loaded_ ? kBannerSize.y * widthScale() : 0; }

protected:
    void Update() override {
        // The test for loadAt_ >= 0 is needed because −1 counts as a time already past: without it
        // a banner would load before anyone asked.
        if (!loaded_ && loadAt_ >= 0 && now(world()) >= loadAt_)
            finishLoad();
        // Set each frame so the banner follows a resized window.
        if (canvas_)
            canvas_->scaleFactor = widthScale();
    }

private:
    float widthScale() const { return world().screenSize().x / kBannerSize.x; }

    void finishLoad() {
        loaded_ = true;
        engine::UiCanvas& canvas = canvasOn(object(), "house_banner", kBannerSortOrder);
        canvas.scaleFactor = widthScale();
        engine::UiElement& picture = pictureElement(canvas.object(), "creative", kBannerCreative);
        // Bottom centre: y runs downwards here, so 1 is the lower edge.
        picture.anchor = picture.pivot = {0.5f, 1};
        picture.size = kBannerSize;
        canvas_ = &canvas;
        // Applies a show() or hide() that came before there was a canvas to switch.
        canvas.object().setActive(shown_);
        engine::log::info("ads: banner " + unitId_ + " loaded");
        // Raised last, so handlers already find loaded() true, the height set and the canvas in
        // place.
        onLoaded();
    }
    void setShown(bool on) {
        shown_ = on;
        if (canvas_)
            canvas_->object().setActive(on);
    }

    bool fill_;
    bool shown_ = true;
    bool loaded_ = false;
    double loadAt_ = -1; // real time the load completes; −1 while none runs
    engine::Ref<engine::UiCanvas> canvas_;
};

// One cycle runs loadAd, the wait in Update, show, close. loadAt_ is back at −1 once loaded and
// show() clears loaded_, so the next load may be requested while the current ad is still up.
class HouseInterstitial final : public InterstitialAd {
public:
    HouseInterstitial(std::string unitId, bool fill) : fill_(fill) { unitId_ = std::move(unitId); }

    void loadAd(const AdRequest& request) override {
        request_ = request;
        if (loaded_ || loadAt_ >= 0)
            return;
        // Counted before the fill check, so requests that get no ad count too; calls during a load
        // or with an ad ready do not.
        ++loadRequests_;
        if (!fill_) {
            engine::log::info("ads: no fill for interstitial " + unitId_);
            return;
        }
        loadAt_ = now(world()) + kInterstitialLoadSeconds;
    }
    bool isLoaded() const override { return loaded_; }
    bool showing() const override { return bool(canvas_); }

    void show() override {
        // The canvas_ test also protects heldScale_: a second show() over an open ad would save
        // the held 0 as the scale to return to.
        if (!loaded_ || canvas_)
            return;
        loaded_ = false;
        // Must be read before the clock is stopped, or close() would restore 0 and leave the game
        // frozen.
        heldScale_ = world().time().timeScale;
        world().setTimeScale(0);
        engine::UiCanvas& canvas = canvasOn(object(), "house_interstitial", kInterstitialSortOrder);
        picture_ = &pictureElement(canvas.object(), "creative", kInterstitialCreative);
        picture_->blocksPointer = true;
        engine::UiElement& button = pictureElement(picture_->object(), "close", kCloseCreative);
        button.anchor = button.pivot = {1, 0};
        button.position = kCloseInset;
        button.size = kCloseSize;
        button.object().addComponent<engine::UiButton>().onClick.add([this](engine::Object&) { close(); });
        canvas_ = &canvas;
        // Sizes the ad at once instead of waiting for the next Update.
        layout();
        engine::log::info("ads: interstitial " + unitId_ + " shown");
    }

    void close() override {
        if (!canvas_)
            return;
        world().destroy(canvas_->object());
        // Cleared at once, so showing() is false on return and a repeated close() cannot set the
        // time scale again.
        canvas_ = nullptr;
        world().setTimeScale(heldScale_);
        engine::log::info("ads: interstitial " + unitId_ + " closed");
    }

protected:
    void Update() override {
        // Quietly: a load lands in the middle of play, where frames allocate nothing.
        if (!loaded_ && loadAt_ >= 0 && now(world()) >= loadAt_) {
            loaded_ = true;
            // Back to −1, so that after show() a new loadAd is not taken for a load still running.
            loadAt_ = -1;
        }
        if (canvas_)
            layout();
    }
    void OnDestroy() override {
        // With no ad open the scale belongs to the game; writing heldScale_ then would overwrite
        // it with an old value.
        if (canvas_)
            world().setTimeScale(heldScale_);
    }

private:
    // The picture fills the window; the close button keeps its design size in the smaller scale.
    void layout() {
        const Vec2 screen = world().screenSize();
        // A 640 × 720 window gives min(2, 1.5) = 1.5, making the 36-unit close button 54 pixels.
        // The floor of 0.01 keeps the scale above zero when a window side is 0.
        canvas_->scaleFactor =
            std::max(0.01f, std::min(screen.x / kDesignScreen.x, screen.y / kDesignScreen.y));
        if (picture_)
            picture_->size = canvas_->size();
    }

    bool fill_;
    bool loaded_ = false;
    double loadAt_ = -1;
    // The time scale in force before show(), meaningful only while an ad is open.
    float heldScale_ = 1;
    engine::Ref<engine::UiCanvas> canvas_; // while shown
    engine::Ref<engine::UiElement> picture_;
};

class HouseProvider final : public Provider {
public:
    explicit HouseProvider(bool fill) : fill_(fill) {}
    // Size and position are ignored: each enum has one value, and HouseBanner places itself
    // accordingly.
    BannerView& makeBanner(engine::Object& owner, std::string unitId, AdSize, AdPosition) override {
        return owner.addComponent<HouseBanner>(std::move(unitId), fill_);
    }
    InterstitialAd& makeInterstitial(engine::Object& owner, std::string unitId) override {
        return owner.addComponent<HouseInterstitial>(std::move(unitId), fill_);
    }

private:
    bool fill_;
};

// Wraps the pointer in a type private to this file, under which world.local keeps it for each
// world.
struct InstalledProvider {
    std::unique_ptr<Provider> provider;
};

} // namespace

std::unique_ptr<Provider> makeDesktopProvider() {
    return std::make_unique<HouseProvider>(true);
}

std::unique_ptr<Provider> makeNoFillProvider() {
    return std::make_unique<HouseProvider>(false);
}

// Replacing destroys the former provider, so a reference from provider() must not be kept across
// this call. Ads it made stay, since they belong to their owner objects and hold no link back.
void installProvider(engine::World& world, std::unique_ptr<Provider> provider) {
    world.local<InstalledProvider>().provider = std::move(provider);
}

Provider& provider(engine::World& world) {
    // A reference to the stored pointer, so the default made below is kept and later calls return
    // the same one.
    std::unique_ptr<Provider>& p = world.local<InstalledProvider>().provider;
    if (!p)
        p = makeDesktopProvider();
    return *p;
}

} // namespace ads
