/*
 * Shows a leaderboard over the game and fills it in when its query answers. The service puts an
 * overlay component on a fresh object that outlives screen changes; the overlay builds its canvas
 * on creation, then polls the query once a frame and replaces the loading text with the answer.
 * The service holds no pointer to the open overlay but finds it again by the object's fixed name.
 * One service is kept per world, and a default is made on demand.
 */
#include "platform/services/GameService.h"

#include "platform/engine/Log.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiPanel.h"
#include "platform/engine/UiText.h"
#include "platform/engine/World.h"

#include <algorithm>

namespace services {

namespace {

constexpr int kSortOrder = 980; // over the game's canvases and the banner
constexpr float kDesignWidth = 320;
constexpr engine::Color kBackdrop{0.055f, 0.075f, 0.188f, 0.92f}; // night sky
constexpr engine::Color kTitleColour{1.0f, 0.878f, 0.4f, 1};      // gold
constexpr engine::Color kTextColour{0.957f, 0.945f, 0.910f, 1};   // text on dark

// Creates a horizontally centred text under parent. Its width of 296 units leaves 12 on either
// side of a 320-unit canvas.
engine::UiText& textElement(engine::Object& parent, std::string_view name, float top, float height, int size,
                            engine::Color colour) {
    engine::Object& o = parent.world().createObject(std::string(name), &parent.transform());
    auto& element = o.addComponent<engine::UiElement>();
    element.anchor = element.pivot = {0.5f, 0};
    element.position = {0, top};
    element.size = {kDesignWidth - 24, height};
    auto& text = o.addComponent<engine::UiText>();
    text.fontSize = size;
    text.color = colour;
    text.alignment = engine::TextAnchor::UpperCenter;
    return text;
}

class NoSource final : public BoardQuery {
public:
    // A default answer has connected false, so the overlay turns to kNoConnection on its first
    // poll.
    std::optional<BoardAnswer> poll() override { return BoardAnswer{}; }
};

class DesktopGameService final : public GameService {
public:
    explicit DesktopGameService(BoardQueryFactory queries) : queries_(std::move(queries)) {}

    void showLeaderboard(engine::World& world, std::string_view boardId) override {
        // The open board is closed before another object of the same name is created, so the two
        // do not stay up together.
        if (engine::Object* shown = world.find(LeaderboardOverlay::kObjectName))
            if (auto* overlay = shown->getComponent<LeaderboardOverlay>())
                overlay->close();
        engine::Object& o = world.createObject(LeaderboardOverlay::kObjectName);
        world.keepAcrossScreens(o);
        // The object has to exist first, because the factory may add components to it. A factory
        // may also return null, which is handled below.
        std::unique_ptr<BoardQuery> query = queries_ ? queries_(o, boardId) : nullptr;
        if (!query)
            query = std::make_unique<NoSource>();
        o.addComponent<LeaderboardOverlay>(std::string(boardId), std::move(query));
        engine::log::info("services: leaderboard " + std::string(boardId) + " shown");
    }

private:
    BoardQueryFactory queries_;
};

struct InstalledService {
    std::unique_ptr<GameService> service;
};

} // namespace

std::unique_ptr<GameService> makeDesktopGameService(BoardQueryFactory queries) {
    return std::make_unique<DesktopGameService>(std::move(queries));
}

void installGameService(engine::World& world, std::unique_ptr<GameService> service) {
    world.local<InstalledService>().service = std::move(service);
}

GameService& gameService(engine::World& world) {
    std::unique_ptr<GameService>& s = world.local<InstalledService>().service;
    // Also reached after a null service was installed.
    if (!s)
        s = makeDesktopGameService();
    return *s;
}

LeaderboardOverlay::LeaderboardOverlay(std::string boardId, std::unique_ptr<BoardQuery> query)
    : boardId_(std::move(boardId)), query_(std::move(query)) {}

void LeaderboardOverlay::OnCreate() {
    auto& canvas = object().addComponent<engine::UiCanvas>();
    canvas.sortOrder = kSortOrder;
    engine::Object& back = world().createObject("backdrop", &transform());
    auto& element = back.addComponent<engine::UiElement>();
    element.anchor = element.pivot = {0, 0};
    element.blocksPointer = true;
    back.addComponent<engine::UiPanel>().color = kBackdrop;
    back.addComponent<engine::UiButton>().onClick.add([this](engine::Object&) { close(); });
    textElement(back, "title", 24, 24, 18, kTitleColour).setText(boardId_);
    body_ = &textElement(back, "rows", 64, 380, 14, kTextColour);
    body_->setText(kLoading);
}

const std::string& LeaderboardOverlay::body() const {
    // Static, so the returned reference stays valid when there is no text element.
    static const std::string none;
    return body_ ? body_->text() : none;
}

void LeaderboardOverlay::Update() {
    auto* canvas = object().getComponent<engine::UiCanvas>();
    const engine::Vec2 screen = world().screenSize();
    if (canvas) {
        // Recomputed each frame, so the layout follows a change of screen size: 960 pixels across
        // give a factor of 3. The floor keeps the factor above zero for a zero-width screen.
        canvas->scaleFactor = std::max(0.01f, screen.x / kDesignWidth);
        if (auto* back = object().getComponentInChildren<engine::UiElement>())
            back->size = canvas->size();
    }
    if (query_)
        if (std::optional<BoardAnswer> answer = query_->poll()) {
            showAnswer(*answer);
            // The query answers only once, so dropping it here ends the polling.
            query_.reset();
        }
    if (world().input().keyDown(engine::Key::Escape))
        close();
}

void LeaderboardOverlay::showAnswer(const BoardAnswer& answer) {
    if (!body_)
        return;
    if (!answer.connected) {
        body_->setText(kNoConnection);
        return;
    }
    if (answer.rows.empty()) {
        body_->setText(kEmptyBoard);
        return;
    }
    std::string text;
    // Twelve rows are cut to ten; fewer than ten are all shown.
    const std::size_t shown = std::min(answer.rows.size(), kTopRows);
    for (std::size_t i = 0; i < shown; ++i) {
        const BoardRow& r = answer.rows[i];
        // A first row of Ann, 120 and 12.34m reads "1. Ann  120  12.34m". Line breaks go between
        // rows, with none after the last.
        text += std::to_string(i + 1) + ". " + r.name + "  " + r.score + "  " + r.record;
        if (i + 1 < shown)
            text += '\n';
    }
    body_->setText(text);
}

void LeaderboardOverlay::close() {
    // A click and Escape can both ask to close before the object is gone; the later call returns
    // here without a second destroy or log line.
    if (object().isDestroying())
        return;
    query_.reset();
    world().destroy(object());
    engine::log::info("services: leaderboard " + boardId_ + " closed");
}

} // namespace services
