#include "platform/engine/EngineObject.h"

#include <atomic>

namespace engine {

namespace {
// Per process on purpose: an id never names two objects, whichever worlds they belong to.
std::atomic<InstanceId> nextId{1};
} // namespace

EngineObject::EngineObject(std::string name)
    : token_(std::make_shared<detail::LifeToken>(detail::LifeToken{this, nextId++})), name_(std::move(name)) {
}

EngineObject::EngineObject(const EngineObject& other, CopyOf) : EngineObject(other.name_) {
    hideFlags_ = other.hideFlags_;
}

EngineObject::~EngineObject() {
    token_->target = nullptr;
}

} // namespace engine
