#include "platform/desktop/Program.h"

#include "platform/desktop/DemoScreen.h"
#include "platform/desktop/Events.h"
#include "platform/desktop/MixerAudio.h"
#include "platform/desktop/Script.h"
#include "platform/desktop/SettingsJson.h"
#include "platform/desktop/UrlOpener.h"
#include "platform/desktop/Window.h"
#include "platform/engine/Audio.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/DocumentLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Png.h"
#include "platform/engine/Settings.h"
#include "platform/engine/World.h"
#include "platform/gl/GlGui.h"
#include "platform/gl/Renderer.h"

#include <SDL.h>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <system_error>
#include <vector>

namespace desktop {

namespace {

void fail(const std::string& message) {
    std::fprintf(stderr, "zelvaran: %s\n", message.c_str());
}

// Reads and parses the script file; on failure says why in `error`.
bool loadScript(const std::filesystem::path& file, std::vector<ScriptEvent>& events, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the script " + file.string();
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    ParsedScript parsed = parseScript(text.str());
    if (!parsed.error.empty()) {
        error = parsed.error;
        return false;
    }
    events = std::move(parsed.events);
    return true;
}

// Seconds since the previous call, held to 0…kMaxFrameSeconds.
class FrameClock {
public:
    float next() {
        Uint64 now = SDL_GetPerformanceCounter();
        float dt =
            last_ ? float(double(now - last_) / double(SDL_GetPerformanceFrequency())) : kFirstFrameSeconds;
        last_ = now;
        return std::clamp(dt, 0.0f, kMaxFrameSeconds);
    }

private:
    Uint64 last_ = 0;
};

// Writes a PNG of what was drawn. A failure, whether --screenshot or a script line asked, logs one line and
// fails the run (kScreenshotFailed) once it ends.
constexpr int kScreenshotFailed = 1;
void saveScreenshot(gfx::Renderer& renderer, engine::Vec2 drawable, const std::filesystem::path& file,
                    int& exitCode) {
    int w = int(drawable.x), h = int(drawable.y);
    std::string error;
    if (engine::writePng(file, w, h, renderer.readPixels(0, 0, w, h), error))
        return;
    engine::log::error("Cannot write the screenshot " + printableText(file.string()) + ": " + error);
    exitCode = kScreenshotFailed;
}

// A script line that failed ends the run after its frame.
constexpr int kScriptFailed = 1;

// The log file, in a data folder made now if need be; a log that cannot open warns and the run goes on.
// The per-call lines stay out of the console and the file unless asked for.
void openLog(const Options& options) {
    if (!options.traceCalls)
        for (std::string_view line : kCallTraceLines)
            engine::log::mute(line);
    std::filesystem::path file = logFileFor(options);
    std::error_code ignored; // setFile reports a folder that could not be made
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ignored);
    engine::log::setFile(file);
}

// Applies the device state the game may change at any time.
class DeviceState {
public:
    void apply(engine::Device& device, SDL_Window* window) {
        if (device.fullScreen() != fullScreen_) {
            fullScreen_ = device.fullScreen();
            SDL_SetWindowFullscreen(window, fullScreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        }
        if (device.screenSleepNever() != awake_) {
            awake_ = device.screenSleepNever();
            awake_ ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
        }
    }

private:
    bool fullScreen_ = false;
    bool awake_ = false;
};

// Everything that lives while the window is open, in the order it must be made. Members go in reverse:
// the GUI and the world before the renderer, and all of it before the Window takes the GL context away.
struct Session {
    ~Session() {
        // The world outlives the GUI and the audio device it points at: let go of both first.
        world.setGui(nullptr);
        engine::AudioSource::setDevice(nullptr);
    }

    std::unique_ptr<MixerAudio> audio;
    gfx::Renderer renderer;
    // The world's document builders read these: they go after it.
    engine::ComponentRegistry registry;
    std::unique_ptr<engine::DocumentLibrary> documents;
    engine::World world;
    gfx::GlGui gui{&world.input()};
};

// Asks for the --screen screen once the start-up is through (see Program.h).
class StartScreen {
public:
    StartScreen(const Options& options, const Game& game)
        : screen_(options.screen == game.homeScreen ? std::string() : options.screen),
          home_(game.homeScreen) {}

    // Call before every frame.
    void beforeFrame(engine::World& world) {
        if (screen_.empty())
            return;
        if (home_.empty() || (world.screenName() == home_ && !world.screenLoadPending())) {
            world.loadScreen(screen_);
            screen_.clear();
        }
    }

private:
    std::string screen_; // empty once asked for, or when there is nothing to ask
    std::string home_;
};

// Polls the documents' files about once a second.
class DocumentWatch {
public:
    void poll(engine::DocumentLibrary& documents) {
        Uint64 now = SDL_GetTicks64();
        if (now - last_ < kPollMilliseconds)
            return;
        last_ = now;
        documents.reloadChanged();
    }

private:
    static constexpr Uint64 kPollMilliseconds = 1000;
    Uint64 last_ = SDL_GetTicks64();
};

} // namespace

Game demoGame(std::filesystem::path assetsDir) {
    Game game;
    game.setup = [](engine::World& world, const Options&) { registerDemoScreen(world); };
    game.firstScreen = std::string(kDemoScreen);
    game.assetsDir = std::move(assetsDir);
    return game;
}

// The assets folder, or the source one while watching it (see Game::documentsSourceDir).
static std::filesystem::path documentsFolder(const Options& options, const Game& game,
                                             const std::filesystem::path& assetsDir) {
    std::error_code ec;
    if (options.watch && options.assetsDir.empty() && !game.documentsSourceDir.empty() &&
        std::filesystem::is_directory(game.documentsSourceDir, ec)) {
        engine::log::info("zelvaran: watching the documents in " + game.documentsSourceDir.string());
        return game.documentsSourceDir;
    }
    return assetsDir;
}

int runProgram(const Options& options, const Game& game) {
    switch (options.command) {
    case Command::Help:
        std::cout << options.helpText;
        return 0;
    case Command::PrintSettings:
        return printSettings(options.dataDir, std::cout, std::cerr);
    case Command::Play:
        return play(options, game);
    }
    return 1;
}

int play(const Options& options, const Game& game) {
    std::vector<ScriptEvent> events;
    std::string error;
    if (!options.script.empty() && !loadScript(options.script, events, error)) {
        fail(error);
        return 1;
    }
    std::unique_ptr<Window> window = Window::open(options.size, error);
    if (!window) {
        fail(error);
        return 1;
    }
    openLog(options);

    int exitCode = 0;
    {
        Session s;
        if (!s.renderer.init()) {
            fail("the OpenGL renderer cannot start (its errors are in the log)");
            return 1;
        }
        const std::filesystem::path assetsDir =
            options.assetsDir.empty() ? game.assetsDir : options.assetsDir;
        if (std::error_code ec; std::filesystem::exists(assetsDir / kWindowIconFile, ec))
            if (std::optional<engine::Image> icon = engine::readPng(assetsDir / kWindowIconFile))
                window->setIcon(*icon);
        s.audio = MixerAudio::open(assetsDir);
        engine::AudioSource::setDevice(s.audio.get());

        engine::World& world = s.world;
        engine::World::Scope current(world); // between frames too (input, host messages)
        world.setGui(&s.gui);
        // The machine's clock, --fixed-dt or not: a reply from outside the process comes in real seconds.
        world.setWallClock(
            [] { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); });
        world.setSettings(engine::Settings::open(settingsFile(options.dataDir)));
        world.device().setPlatform(engine::Platform::Desktop); // mouse-driven, whatever system runs it
        world.device().setLanguageOverride(options.language);
        world.device().setUrlOpener(makeUrlOpener());
        if (options.seed)
            world.random().seed(*options.seed);

        EventTranslator translator;
        engine::Vec2 drawable = window->drawableSize();
        world.setScreenSize(int(drawable.x), int(drawable.y));
        translator.setSizes(window->windowSize(), drawable);
        world.setRenderHook([&](engine::World& w) { s.renderer.render(w, drawable); });

        if (game.setup)
            game.setup(world, options);
        engine::registerEngineComponents(s.registry);
        if (game.registerComponents)
            game.registerComponents(s.registry);
        s.documents = std::make_unique<engine::DocumentLibrary>(world, s.registry);
        if (!s.documents->addFolder(documentsFolder(options, game, assetsDir), error)) {
            fail(error);
            return 1;
        }
        for (const std::string& name : {game.firstScreen, game.homeScreen, options.screen})
            if (!name.empty() && !world.hasScreen(name)) {
                fail("no screen named \"" + name + "\"");
                return 1;
            }
        window->show();
        world.loadScreenNow(game.firstScreen);
        StartScreen start(options, game);
        DocumentWatch watch;

        ScriptPlayer script(std::move(events));
        FrameClock clock;
        DeviceState device;
        SDL_StartTextInput();
        double elapsed = 0;
        long frame = 0;
        bool scriptFailed = false;
        while (world.running()) {
            SDL_Event event;
            while (SDL_PollEvent(&event))
                if (translator.apply(event, world.input()) == EventEffect::Quit)
                    world.quit();
            // Read every frame: some systems resize without an event the translator sees in time.
            engine::Vec2 now = window->drawableSize();
            if (now != drawable) {
                drawable = now;
                world.setScreenSize(int(drawable.x), int(drawable.y));
            }
            translator.setSizes(window->windowSize(), drawable);

            if (options.watch)
                watch.poll(*s.documents);
            float dt = options.fixedDt ? *options.fixedDt : clock.next();
            ++frame;
            start.beforeFrame(world);
            std::vector<std::filesystem::path> shots = script.beforeFrame(world, elapsed + dt);
            if (!script.failure().empty() && !scriptFailed) {
                engine::log::error(script.failure()); // the log and standard error
                scriptFailed = true;
                exitCode = kScriptFailed;
                world.quit();
            }
            if (options.frames && frame >= *options.frames)
                world.quit();
            world.step(dt);
            elapsed += dt;
            if (s.audio)
                s.audio->update(dt);
            s.renderer.renderGui(s.gui, drawable);

            for (const std::filesystem::path& shot : shots)
                saveScreenshot(s.renderer, drawable, shot, exitCode);
            if (!world.running() && !options.screenshot.empty())
                saveScreenshot(s.renderer, drawable, options.screenshot, exitCode);
            window->swap();
            device.apply(world.device(), window->handle());
            reapChildren();
        }
        engine::log::info("zelvaran: ran " + std::to_string(frame) + " frames");
        world.settings().flush();
    }
    engine::log::setFile({});
    return exitCode;
}

} // namespace desktop
