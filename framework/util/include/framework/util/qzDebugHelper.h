// qzDebugHelper.h — development information drawn over the game in the engine's GUI pass: a frame-rate
// counter, the engine's time scale (with keys to change it), text printed during the current frame, a list
// of log lines that fade out, and texts pinned to screen points for one frame.
//
// The first helper of a world becomes its `instance()`; the class-wide operations write to it and do nothing
// without one, so code may call them freely. A world without a helper pays nothing: nothing is made, kept or
// drawn. Printed and pinned texts live for the frame in which they are made (they are emptied after the
// frame's GUI pass). Log lines wait in `pendingLogs` and move to `logs` a few a frame; more than `logCount`
// shown retires the oldest ones (they stay one more second, then fade out over `logFadeOutDuration`),
// wherever the list's growth direction puts them. Warm frames allocate nothing.
//
// Keys, while held and `enableTimeScaleDebug` is on: minus lowers the time scale by 0.01 (not below 0),
// equals raises it (not above 10); 0 sets it to 0, 9 to 1.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Gui.h"
#include "platform/engine/Types.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
}

namespace qz2D {

enum class LogType : std::int32_t { None = 0, Normal = 1, Warning = 2, Error = 3 };

struct TextInfo {
    engine::Vec2 screenPos{0}; // screen pixels, y up
    std::string text;
    std::optional<engine::GuiStyle> style; // none: the skin's label style
};

struct LogInfo {
    std::string text;
    std::optional<engine::GuiStyle> style; // none: logStyle
    float speed = 1;
    float timer = 0;
    float lifetime = 0; // seconds; 0 stays until cleared

    // 0 until the last `fadeDuration` seconds of the lifetime, then rising to 1; always 0 without one.
    float fadeRatio(float fadeDuration) const;
};

class qzDebugHelper : public engine::Copyable<qzDebugHelper> {
public:
    static constexpr float kAutoFadeLifetime = 5;

    engine::Vec2 offset{10, 10};
    engine::GuiStyle printStyle, fpsStyle, logStyle, timeScaleStyle;
    std::string txtPrint = "screen print: ";
    std::string txtFPS = "fps: ";
    float logFadeOutDuration = 0.3f;
    std::vector<LogInfo> logs;
    std::deque<LogInfo> pendingLogs;
    engine::TextAnchor fpsAnchor = engine::TextAnchor::UpperLeft;
    std::int32_t logCount = 10;
    bool showScreenDebugText = false;
    std::int32_t frames = 0;
    float fps = 0;
    float lastInterval = 0;

    // The current world's helper; none when it has none.
    static qzDebugHelper* instance();

    static void ScreenPrint(std::string_view _text);
    static void ScreenPrint(engine::Vec2 _pos, std::string_view _text,
                            const engine::GuiStyle* _style = nullptr);
    // Queues a line (lifetime 5 s with autoFadeOut, else until ClearScreen) and writes it to the engine's
    // log as info, warning or error; None writes nothing there.
    static void ScreenLog(std::string_view _text, LogType _logType = LogType::Normal,
                          const engine::GuiStyle* _style = nullptr, bool autoFadeOut = true);
    static void SetFPSColor(engine::Color color);
    static float GetFPS();
    static void ClearScreen();

    bool showFps() const { return showFps_; }
    void setShowFps(bool on) { showFps_ = on; }
    bool enableTimeScaleDebug() const { return enableTimeScaleDebug_; }
    void setEnableTimeScaleDebug(bool on) { enableTimeScaleDebug_ = on; }
    bool showScreenPrint() const { return showScreenPrint_; }
    void setShowScreenPrint(bool on) { showScreenPrint_ = on; }
    bool showScreenLog() const { return showScreenLog_; }
    void setShowScreenLog(bool on) { showScreenLog_ = on; }

    // This frame's pinned texts.
    std::span<const TextInfo> debugTextPool() const { return {pinned_.data(), pinnedCount_}; }

    // Measures the rate since the last call; runs every second of game time from Start.
    void UpdateFPS();

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnGui(engine::Gui& gui) override;
    void OnDestroy() override;

private:
    void timeScaleKeys();
    void logStep(float dt);
    void retire();
    static void Dead(LogInfo& line, float fadeDuration);
    void endFrame();
    engine::Routine clearAtEndOfFrames();

    bool showFps_ = true;
    bool enableTimeScaleDebug_ = true;
    bool showScreenPrint_ = true;
    bool showScreenLog_ = true;
    // Pinned texts reuse their slots from frame to frame, so their text storage is kept.
    std::vector<TextInfo> pinned_;
    std::size_t pinnedCount_ = 0;
    std::string line_; // the time-scale line, rebuilt in place
};

// "qzDebugHelper" with its settings: offset, fpsAnchor, logCount, logFadeOutDuration, showScreenDebugText
// and the four switches.
void registerDebugHelper(engine::ComponentRegistry& registry);

class qzDebug {
public:
    // A false `_test` logs "Assert Failed! " + `_msg` with `_context`, as an error or else a warning.
    static void Assert(bool _test, std::string_view _msg, bool _logError = true,
                       const engine::EngineObject* _context = nullptr);
};

} // namespace qz2D
