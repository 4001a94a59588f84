/*
 * Collects debug text through class-wide calls and draws it in the GUI pass of the helper that
 * holds the world's slot. OnCreate claims that slot, and the static calls look it up through
 * instance(). Start sets off the repeating rate measurement and the end-of-frame cleanup. Each
 * Update counts a frame, reads the time-scale keys, ages the shown log lines and admits waiting
 * ones; OnGui then only reads this state. Printed text has to survive until OnGui has run, which
 * is why it is emptied at the end of the frame and not in Update.
 */
#include "framework/util/qzDebugHelper.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <algorithm>
#include <cstdio>

namespace qz2D {

namespace {

// The world's helper: the first one made.
struct Instance {
    // Held per world and not in a static, so helpers in different worlds do not displace each
    // other.
    engine::Ref<qzDebugHelper> helper;
};

constexpr float kTimeScaleStep = 0.01f;
constexpr float kMaxTimeScale = 10;
constexpr float kLogTop = 50;      // where a downward list starts
constexpr float kLogMargin = 10;   // from the screen's sides and bottom
constexpr float kRetiredExtra = 1; // seconds a retired line stays before it fades

// The log style's alignment also sets the list's direction: lower anchors append new lines and
// draw upwards, all others insert at the front and draw downwards. logStep, retire and OnGui must
// agree on this.
bool bottomAligned(engine::TextAnchor a) {
    return a == engine::TextAnchor::LowerLeft || a == engine::TextAnchor::LowerCenter ||
           a == engine::TextAnchor::LowerRight;
}

bool rightAligned(engine::TextAnchor a) {
    return a == engine::TextAnchor::UpperRight || a == engine::TextAnchor::MiddleRight ||
           a == engine::TextAnchor::LowerRight;
}

// The counter's top left for its size, by anchor, with margins `m` (x, y) on a screen of `screen`.
engine::Vec2 anchored(engine::TextAnchor a, engine::Vec2 m, engine::Vec2 size, engine::Vec2 screen) {
    // Relies on the anchors being numbered row by row from 0: 5 gives column 2 and row 1, the
    // right side at middle height. On a screen 800 wide with a text of 100 and a margin of 10, the
    // columns start at 10, 360 and 690; in the centre the margin acts as a shift.
    const int column = int(a) % 3, row = int(a) / 3;
    const float x = column == 0 ? m.x : column == 1 ? m.x + (screen.x - size.x) / 2 : screen.x - size.x - m.x;
    const float y = row == 0 ? m.y : row == 1 ? m.y + (screen.y - size.y) / 2 : screen.y - size.y - m.y;
    return {x, y};
}

void label(engine::Gui& gui, engine::Vec2 at, std::string_view text, const engine::GuiStyle& style,
           engine::Vec2 size) {
    gui.label(engine::Rect{at.x, at.y, size.x, size.y}, text, style);
}

} // namespace

// With a lifetime of 5 and a fade of 0.3 the fade starts at 4.7, so a timer of 4.85 gives about
// 0.5. The result can pass 1 when the timer overruns, and OnGui clamps it. A fade of 0 jumps
// straight to 1 without dividing.
float LogInfo::fadeRatio(float fadeDuration) const {
    if (lifetime <= 0)
        return 0;
    const float start = lifetime - fadeDuration;
    if (timer < start)
        return 0;
    return fadeDuration > 0 ? (timer - start) / fadeDuration : 1;
}

// Also null when no world is current, so every static call has to test the result.
qzDebugHelper* qzDebugHelper::instance() {
    engine::World* w = engine::World::current();
    return w ? w->local<Instance>().helper.get() : nullptr;
}

void qzDebugHelper::ScreenPrint(std::string_view _text) {
    qzDebugHelper* h = instance();
    if (!h || !h->showScreenPrint_)
        return;
    h->txtPrint += _text;
    h->txtPrint += '\n';
}

void qzDebugHelper::ScreenPrint(engine::Vec2 _pos, std::string_view _text, const engine::GuiStyle* _style) {
    qzDebugHelper* h = instance();
    if (!h || !h->showScreenDebugText)
        return;
    // `pinned_` only grows when all its slots are in use this frame; entries from pinnedCount_ on
    // are leftovers waiting to be overwritten.
    if (h->pinnedCount_ == h->pinned_.size())
        h->pinned_.emplace_back();
    TextInfo& t = h->pinned_[h->pinnedCount_++];
    t.screenPos = _pos;
    t.text.assign(_text);
    // The style is assigned even when none is given, because a reused slot may still hold an
    // earlier text's style.
    t.style = _style ? std::optional<engine::GuiStyle>(*_style) : std::nullopt;
}

void qzDebugHelper::ScreenLog(std::string_view _text, LogType _logType, const engine::GuiStyle* _style,
                              bool autoFadeOut) {
    // Writing to the engine's log comes before the helper lookup, so messages reach it even in a
    // world without a helper.
    switch (_logType) {
    case LogType::Normal:
        engine::log::info(_text);
        break;
    case LogType::Warning:
        engine::log::warning(_text);
        break;
    case LogType::Error:
        engine::log::error(_text);
        break;
    case LogType::None:
        break;
    }
    qzDebugHelper* h = instance();
    if (!h)
        return;
    LogInfo line;
    line.text.assign(_text);
    if (_style)
        line.style = *_style;
    // A lifetime of 0 exempts the line from ageing in logStep and from retirement in Dead.
    line.lifetime = autoFadeOut ? kAutoFadeLifetime : 0;
    h->pendingLogs.push_back(std::move(line));
}

void qzDebugHelper::SetFPSColor(engine::Color color) {
    if (qzDebugHelper* h = instance())
        h->fpsStyle.textColor = color;
}

float qzDebugHelper::GetFPS() {
    qzDebugHelper* h = instance();
    return h ? h->fps : 0;
}

void qzDebugHelper::ClearScreen() {
    if (qzDebugHelper* h = instance()) {
        // The queue is emptied too, or waiting lines would appear at the next Update.
        h->pendingLogs.clear();
        h->logs.clear();
    }
}

void qzDebugHelper::OnCreate() {
    Instance& slot = world().local<Instance>();
    if (!slot.helper)
        slot.helper = *this;
    txtPrint.clear();
    txtFPS.clear();
    if (showScreenDebugText)
        pinnedCount_ = 0;
    useGuiLayout = false;
    // Start invokes this handler by the same name, so the two strings must stay equal.
    publish("UpdateFPS", [this](const engine::MessageArg&) { UpdateFPS(); });
}

void qzDebugHelper::Start() {
    invoke("UpdateFPS", 0, 1);
    startRoutine(clearAtEndOfFrames());
}

void qzDebugHelper::OnDestroy() {
    Instance& slot = world().local<Instance>();
    // Only the holder empties the slot; destroying a later helper leaves the first one in place.
    // Helpers that already exist do not move up, since the slot is claimed only in OnCreate.
    if (slot.helper.get() == this)
        slot.helper.reset();
}

void qzDebugHelper::UpdateFPS() {
    // Real time keeps the rate independent of the time scale: at scale 2 the calls come about 0.5
    // s apart, and 30 frames still give 60.
    const float now = float(world().time().realtimeSinceStartup);
    // With no time elapsed the previous rate is kept, which avoids a division by zero.
    if (now > lastInterval)
        fps = float(frames) / (now - lastInterval);
    lastInterval = now;
    frames = 0;
    char text[48];
    std::snprintf(text, sizeof text, "fps: %.2f", double(fps));
    txtFPS.assign(text);
}

void qzDebugHelper::Update() {
    ++frames;
    if (enableTimeScaleDebug_)
        timeScaleKeys();
    logStep(world().time().deltaTime);
}

void qzDebugHelper::timeScaleKeys() {
    const engine::Input& in = world().input();
    float scale = world().time().timeScale;
    const float before = scale;
    // The step is applied once per Update, so 100 frames of holding change the scale by about 1.
    // Minus wins over equals, and the digit keys below override both.
    if (in.key(engine::Key::Minus))
        scale = std::max(0.0f, scale - kTimeScaleStep);
    else if (in.key(engine::Key::Equals))
        scale = std::min(kMaxTimeScale, scale + kTimeScaleStep);
    if (in.key(engine::Key::Digit0))
        scale = 0;
    else if (in.key(engine::Key::Digit9))
        scale = 1;
    // Writing only on a change leaves a scale set by other code alone while no key is held.
    if (scale != before)
        world().setTimeScale(scale);
}

void qzDebugHelper::Dead(LogInfo& line, float fadeDuration) {
    // Moves the timer forward to one second before the fade: with lifetime 5 and fade 0.3 it
    // becomes at least 3.7. The maximum keeps a line that is already further along from being set
    // back, so retiring it repeatedly does no harm.
    if (line.lifetime > 0)
        line.timer = std::max(line.timer, line.lifetime - fadeDuration - kRetiredExtra);
}

void qzDebugHelper::retire() {
    // A negative logCount turns the limit off. Lines already on their way out still count, so the
    // list can stay longer than logCount until they expire.
    if (logCount < 0 || logs.size() <= std::size_t(logCount))
        return;
    const std::size_t extra = logs.size() - std::size_t(logCount);
    // The oldest lines: at the front of a list that grows at its end, at the back of one that grows at
    // its front.
    const bool oldestFirst = bottomAligned(logStyle.alignment);
    // With 12 lines and a logCount of 10 this retires indices 0 and 1, or 11 and 10 when the
    // oldest are at the back.
    for (std::size_t i = 0; i < extra; ++i)
        Dead(logs[oldestFirst ? i : logs.size() - 1 - i], logFadeOutDuration);
}

void qzDebugHelper::logStep(float dt) {
    // Runs backwards so that erasing an entry does not shift those still to be visited. Ageing
    // comes before admission, so a new line keeps a timer of 0 for its first drawing.
    for (std::size_t i = logs.size(); i-- > 0;) {
        LogInfo& line = logs[i];
        if (line.lifetime <= 0)
            continue;
        line.timer += dt * line.speed;
        if (line.lifetime < line.timer)
            logs.erase(logs.begin() + std::ptrdiff_t(i));
    }
    // Half of the queue moves per frame, rounded down but at least one, so bursts spread out: 9
    // waiting lines move as 4, 2, 1, 1, 1. The number is fixed before the loop because the queue
    // shrinks inside it.
    const std::size_t moves = pendingLogs.empty() ? 0 : std::max<std::size_t>(1, pendingLogs.size() / 2);
    const bool atEnd = bottomAligned(logStyle.alignment);
    for (std::size_t m = 0; m < moves; ++m) {
        if (atEnd)
            logs.push_back(std::move(pendingLogs.front()));
        else
            logs.insert(logs.begin(), std::move(pendingLogs.front()));
        pendingLogs.pop_front();
        retire();
    }
}

engine::Routine qzDebugHelper::clearAtEndOfFrames() {
    for (;;) {
        co_await engine::endOfFrame();
        endFrame();
    }
}

void qzDebugHelper::endFrame() {
    txtPrint.clear();
    if (showScreenDebugText)
        pinnedCount_ = 0;
}

void qzDebugHelper::OnGui(engine::Gui& gui) {
    const engine::Vec2 screen = gui.frame().screenSize;
    engine::Vec2 at = offset;
    if (showFps_) {
        const engine::Vec2 size = gui.measure(txtFPS, fpsStyle);
        label(gui, anchored(fpsAnchor, at, size, screen), txtFPS, fpsStyle, size);
        // Whatever the counter's anchor, the next lines start at the left, below a height equal to
        // the counter's; without the counter they start at `offset`.
        at = {10, size.y + 10};
    }
    if (enableTimeScaleDebug_) {
        char text[48];
        std::snprintf(text, sizeof text, "TimeScale = %.2f", double(world().time().timeScale));
        line_.assign(text);
        const engine::Vec2 size = gui.measure(line_, timeScaleStyle);
        label(gui, at, line_, timeScaleStyle, size);
        at.y += size.y;
    }
    if (showScreenPrint_ && !txtPrint.empty())
        label(gui, at, txtPrint, printStyle, gui.measure(txtPrint, printStyle));
    if (showScreenLog_) {
        const bool up = bottomAligned(logStyle.alignment);
        const bool right = rightAligned(logStyle.alignment);
        float y = up ? screen.y - kLogMargin : kLogTop;
        // Walking from the back puts the newest line lowest in both directions: drawn first at the
        // bottom of an upward list, or last in a downward one.
        for (std::size_t i = logs.size(); i-- > 0;) {
            const LogInfo& line = logs[i];
            // A copy, because the fade replaces the text's alpha for this line alone.
            engine::GuiStyle style = line.style ? *line.style : logStyle;
            style.textColor.a = 1 - std::clamp(line.fadeRatio(logFadeOutDuration), 0.0f, 1.0f);
            const engine::Vec2 size = gui.measure(line.text, style);
            // y moves before drawing, as the label needs its top edge. On a screen 600 high with
            // lines of 20, an upward list draws at 570, 550 and so on; a downward one starts at
            // 70.
            y += up ? -size.y : size.y;
            const float x = right ? screen.x - kLogMargin - size.x : kLogMargin;
            label(gui, {x, y}, line.text, style, size);
        }
    }
    if (showScreenDebugText) {
        for (const TextInfo& t : debugTextPool()) {
            const engine::GuiStyle& style = t.style ? *t.style : gui.skin.label;
            const engine::Vec2 size = gui.measure(t.text, style);
            // Centres the text on its point and flips y, since GUI positions count down from the
            // top: on a screen 600 high, a point at y 100 with a text height of 20 puts the top at
            // 490.
            label(gui, {t.screenPos.x - size.x / 2, screen.y - t.screenPos.y - size.y / 2}, t.text, style,
                  size);
        }
    }
}

void qzDebug::Assert(bool _test, std::string_view _msg, bool _logError,
                     const engine::EngineObject* _context) {
    // Returning before the message is built keeps passing checks free of string work. A failed
    // check only logs, and execution continues.
    if (_test)
        return;
    std::string line = "Assert Failed! ";
    line += _msg;
    if (_logError)
        engine::log::error(line, _context);
    else
        engine::log::warning(line, _context);
}

void registerDebugHelper(engine::ComponentRegistry& registry) {
    const std::initializer_list<std::pair<const char*, engine::TextAnchor>> anchors = {
        {"UpperLeft", engine::TextAnchor::UpperLeft},       {"UpperCenter", engine::TextAnchor::UpperCenter},
        {"UpperRight", engine::TextAnchor::UpperRight},     {"MiddleLeft", engine::TextAnchor::MiddleLeft},
        {"MiddleCenter", engine::TextAnchor::MiddleCenter}, {"MiddleRight", engine::TextAnchor::MiddleRight},
        {"LowerLeft", engine::TextAnchor::LowerLeft},       {"LowerCenter", engine::TextAnchor::LowerCenter},
        {"LowerRight", engine::TextAnchor::LowerRight}};
    // Public members are bound directly, while the four private switches go through their setters.
    registry.add<qzDebugHelper>("qzDebugHelper")
        .field("offset", &qzDebugHelper::offset)
        .field("logFadeOutDuration", &qzDebugHelper::logFadeOutDuration)
        .field("logCount", &qzDebugHelper::logCount)
        .field("showScreenDebugText", &qzDebugHelper::showScreenDebugText)
        .enumField("fpsAnchor", &qzDebugHelper::fpsAnchor, anchors)
        .field("showFps", &qzDebugHelper::setShowFps)
        .field("enableTimeScaleDebug", &qzDebugHelper::setEnableTimeScaleDebug)
        .field("showScreenPrint", &qzDebugHelper::setShowScreenPrint)
        .field("showScreenLog", &qzDebugHelper::setShowScreenLog);
}

} // namespace qz2D
