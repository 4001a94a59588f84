// engine_demo — runs a small screen on the headless engine: a turning object, a routine that spawns a
// template every half second, and a timer that reports once a second. Prints its log to standard error.
//
//   engine_demo [--frames N] [--fixed-dt S]
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using namespace engine;

// Turns its object at a steady rate.
class Spinner : public Component {
protected:
    void Update() override { transform().rotate(kUp, 90.0f * world().time().deltaTime); }
};

// Spawns a spark every half second and reports the count once a second.
class Director : public Component {
public:
    int sparks = 0;

protected:
    void Start() override {
        publish("Report", [this](const MessageArg&) {
            log::info("tick " + std::to_string(int(world().time().time + 0.5)) + " s, sparks " +
                      std::to_string(sparks));
        });
        invoke("Report", 1, 1);
        startRoutine(spawn());
    }

private:
    Routine spawn() {
        for (;;) {
            co_await waitSeconds(0.5);
            if (Object* spark = world().instantiate("fx/spark", {float(sparks), 0, 0})) {
                spark->transform().setParent(&transform());
                ++sparks;
            }
        }
    }
};

void registerDemo(World& world) {
    world.registerTemplate("fx/spark", [](World& w) -> Object& {
        Object& o = w.createObject("spark");
        o.addComponent<Spinner>();
        return o;
    });
    world.registerScreen("demo", [](World& w) {
        Object& director = w.createObject("director");
        director.addComponent<Director>();
        w.createObject("wheel").addComponent<Spinner>();
    });
}

} // namespace

int main(int argc, char** argv) {
    int frames = 180;
    float dt = 1.0f / 60.0f;
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (arg == "--fixed-dt" && i + 1 < argc)
            dt = float(std::atof(argv[++i]));
        else {
            std::fprintf(stderr, "usage: engine_demo [--frames N] [--fixed-dt S]\n");
            return 2;
        }
    }
    log::setVerbose(true);
    World world;
    registerDemo(world);
    if (!world.loadScreenNow("demo"))
        return 1;
    for (int i = 0; i < frames && world.running(); ++i)
        world.step(dt);
    auto* director = world.findObjectOfType<Director>();
    std::printf("demo: %d frames, %d seconds, %d sparks\n", int(world.time().frameCount),
                int(world.time().time + 0.5), director ? director->sparks : 0);
    return 0;
}
