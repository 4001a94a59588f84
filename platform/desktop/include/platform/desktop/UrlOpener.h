// UrlOpener.h — opens web addresses in the desktop's browser without a shell.
//
// engine::Device checks the address (http and https only) before any opener sees it. The opener here runs
// `xdg-open URL` as a program with an argument list, so nothing in the address is ever read by a shell,
// and returns without waiting for the browser. Finished children are collected by reapChildren().
#pragma once

#include "platform/engine/Device.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace desktop {

// Starts a program found on PATH with these arguments (the first names the program); true when it started.
using SpawnFunction = std::function<bool(const std::vector<std::string>& argv)>;

// The argument list that opens `url`: {"xdg-open", url}.
std::vector<std::string> openerArguments(std::string_view url);

// Starts argv[0] with posix_spawnp (the environment is inherited) and does not wait for it. False when
// argv is empty or the program cannot be started; the failure is logged as a warning.
bool spawnDetached(const std::vector<std::string>& argv);

// Waits for nothing: collects the children spawnDetached started that have exited, so none lingers as a
// zombie. Returns how many are still running.
int reapChildren();

// An opener for Device::setUrlOpener that hands openerArguments(url) to `spawn`.
engine::Device::UrlOpener makeUrlOpener(SpawnFunction spawn = spawnDetached);

} // namespace desktop
