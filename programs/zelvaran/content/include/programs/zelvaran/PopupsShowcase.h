// PopupsShowcase.h — the controller of the popup showcase screen ("popups"): three sprite buttons open a
// notice (a basic popup with a long wrapped text), the language selector and the login notice; `open`
// names the one shown at start ("notice", "selector", "login"; empty for none).
//
// It logs what happens so runs can be checked: "popups: open <which>", and when the selector ends
// "popups: selected <n>" (−1 when it was closed by its exit), which the label `choice` shows too.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <string>
#include <string_view>

class JButton;
namespace sprites {
class TextSprite;
}
namespace engine {
class ComponentRegistry;
class Object;
} // namespace engine

namespace zelvaran {

class PopupsShowcase : public engine::Copyable<PopupsShowcase> {
public:
    engine::Ref<JButton> notice, selector, login; // the buttons that open each
    engine::Ref<sprites::TextSprite> choice;      // shows the selector's last answer
    std::string noticeText;                       // the notice's text
    std::string open;                             // the popup shown at start

    // Opens "notice", "selector" or "login"; another name does nothing.
    void show(std::string_view which);

protected:
    void Start() override;
};

void registerPopupsShowcase(engine::ComponentRegistry& registry);

} // namespace zelvaran
