// NAME.h — <one line: what the game gets from this package>.
//
// <Who uses it and when. What the package owns and how long references it hands out stay valid.>
//
// Providers: <the interface below is all the game sees; the desktop provider (NAME/Desktop…h) does …;
// a provider that cannot do its job (no network, no device) …>.
//
// Failures are quiet: <what each failure logs, once, and the safe result the caller gets>. Nothing here
// throws; calls are made on the main thread unless a line says otherwise.
#pragma once

#include "platform/engine/Component.h"

#include <functional>
#include <memory>
#include <string>

namespace name {

// <What one request or one item is; fields in the order the game reads them, each with its unit.>
struct Request {
    std::string id; // <meaning>
};

// <The interface. Contracts on each call: preconditions, what changes, what is raised and when.>
class Provider {
public:
    virtual ~Provider() = default;

    // <What it does. What happens when it cannot.>
    virtual void load(const Request& request) = 0;
    // <Plain state the game polls; true once …, false after …>
    virtual bool loaded() const = 0;
};

// The provider used when the program chooses none: <what it does>.
std::unique_ptr<Provider> makeDesktopProvider();

} // namespace name
