// Recorder.h — a test component that publishes handlers and records every call made to them by name.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Message.h"

#include <string>
#include <variant>
#include <vector>

namespace qz2D::animtest {

// The argument as the records show it: nothing, "text", 2.500000, 7, true, or the object's name.
inline std::string describe(const engine::MessageArg& arg) {
    struct Visit {
        std::string operator()(std::monostate) const { return ""; }
        std::string operator()(const std::string& s) const { return "\"" + s + "\""; }
        std::string operator()(float f) const { return std::to_string(f); }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(const engine::Ref<engine::EngineObject>& o) const {
            return o ? o->name() : "none";
        }
    };
    return std::visit(Visit{}, arg);
}

// Records every call of a handler it listens for as "Method" or "Method(argument)".
class Recorder : public engine::Component {
public:
    void listen(const std::string& method) {
        publish(method, [this, method](const engine::MessageArg& arg) {
            const std::string a = describe(arg);
            calls.push_back(a.empty() ? method : method + "(" + a + ")");
        });
    }
    std::vector<std::string> calls;
};

} // namespace qz2D::animtest
