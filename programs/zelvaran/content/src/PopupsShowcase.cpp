// PopupsShowcase.cpp — the popup showcase's buttons and popups.
#include "programs/zelvaran/PopupsShowcase.h"

#include "app/Global.h"
#include "app/TxtRes.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/World.h"
#include "platform/sprites/TextSprite.h"
#include "popups/BasicPopup.h"
#include "popups/JButton.h"
#include "popups/RankTPopup.h"

#include <string>

namespace zelvaran {

namespace {

constexpr engine::Vec3 kNoticeAt{0, 0, 300}; // as the title screen places its notices
constexpr engine::Vec3 kSelectorAt{0, 0, 100};
constexpr engine::Vec3 kLoginAt{0, 0, 20};
constexpr float kNoticeWidth = 280;

} // namespace

void PopupsShowcase::Start() {
    // Buttons left unset are skipped. The name is captured by value because the handler runs long
    // after this lambda's argument is gone. Presses and the popup opened at start go through the
    // same show().
    const auto wire = [this](const engine::Ref<JButton>& button, std::string which) {
        if (JButton* b = button.get())
            b->OnUp.add([this, which](engine::Object&) { show(which); });
    };
    wire(notice, "notice");
    wire(selector, "selector");
    wire(login, "login");
    show(open);
}

// The variable pop stays null for an unknown name or when no popup was made, and then nothing is
// logged as open.
void PopupsShowcase::show(std::string_view which) {
    engine::Object* pop = nullptr;
    if (which == "notice") {
        pop = Global::AddPop("ui/basic_popup", kNoticeAt);
        // The notice's text is a separate object made from its own prefab; the popup receives it,
        // with the wording and the wrap width of 280, once both components are found.
        engine::Object* label = world().instantiate("ui/basic_text");
        auto* popup = pop ? pop->getComponent<BasicPopup>() : nullptr;
        auto* text = label ? label->getComponent<sprites::TextSprite>() : nullptr;
        if (popup && text)
            popup->AddText(*text, noticeText, kNoticeWidth);
    } else if (which == "selector") {
        pop = Global::AddPop("rank/rankt_popup", kSelectorAt);
        if (auto* popup = pop ? pop->getComponent<RankTPopup>() : nullptr) {
            // The list is filled when the popup raises its start event, not while it is being
            // created. The raw popup pointer is usable in both handlers because the events are
            // members of that popup.
            popup->evt_start.add([popup](engine::Object&) {
                const auto languages = txtRes::GetList();
                popup->AddItems(languages);
            });
            // SelectItem is read when the popup ends, so it holds the final answer: 2 logs
            // "popups: selected 2" and puts "selected 2" on the label. The handler also uses this
            // showcase, which must still exist then.
            popup->evt_end.add([this, popup](engine::Object&) {
                const std::string line = "selected " + std::to_string(popup->SelectItem);
                engine::log::info("popups: " + line);
                if (sprites::TextSprite* c = choice.get())
                    c->text(std::string_view(line));
            });
        }
    } else if (which == "login") {
        pop = Global::AddPop("ui/pop_login", kLoginAt);
    }
    if (pop)
        engine::log::info("popups: open " + std::string(which));
}

void registerPopupsShowcase(engine::ComponentRegistry& registry) {
    registry.add<PopupsShowcase>("PopupsShowcase")
        .reference("notice", &PopupsShowcase::notice)
        .reference("selector", &PopupsShowcase::selector)
        .reference("login", &PopupsShowcase::login)
        .reference("choice", &PopupsShowcase::choice)
        .field("noticeText", &PopupsShowcase::noticeText)
        .field("open", &PopupsShowcase::open);
}

} // namespace zelvaran
