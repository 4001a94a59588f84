/*
 * Fills a text sprite at start with the application's text for key, looked up by name in a table
 * of txtRes members.
 */
#include "popups/TextKeyLabel.h"

#include "AppData.h"
#include "app/Global.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/sprites/TextSprite.h"

#include <array>
#include <string_view>
#include <utility>

namespace {

using Key = std::pair<std::string_view, std::string txtRes::*>;
// Pointers to members let one table serve both the application's texts and the default ones. A key
// that is not listed here is only logged, and the label keeps the text it had.
constexpr std::array kKeys{
    Key{"title", &txtRes::title},
    Key{"start", &txtRes::start},
    Key{"help", &txtRes::help},
    Key{"helpdata", &txtRes::helpdata},
    Key{"end", &txtRes::end},
    Key{"info", &txtRes::info},
    Key{"ok", &txtRes::ok},
    Key{"cancel", &txtRes::cancel},
    Key{"send", &txtRes::send},
    Key{"result", &txtRes::result},
    Key{"menu1", &txtRes::menu1},
    Key{"menu2", &txtRes::menu2},
    Key{"menu3", &txtRes::menu3},
    Key{"myrank", &txtRes::myrank},
    Key{"day", &txtRes::day},
    Key{"month", &txtRes::month},
    Key{"total", &txtRes::total},
    Key{"more", &txtRes::more},
    Key{"nickinfo", &txtRes::nickinfo},
    Key{"info1", &txtRes::info1},
    Key{"info2", &txtRes::info2},
    Key{"info3", &txtRes::info3},
};

} // namespace

void TextKeyLabel::Start() {
    auto* text = object().getComponent<sprites::TextSprite>();
    if (!text)
        return;
    const Key* found = nullptr;
    for (const Key& k : kKeys)
        if (k.first == key)
            found = &k;
    if (!found) {
        engine::log::warning("TextKeyLabel: no text \"" + key + "\"", &object());
        return;
    }
    const MainData* main = popups::detail::appData(world());
    const txtRes english;
    // Without application texts a default-constructed txtRes is used; it is a named local so that
    // it lives as long as the references into it.
    const txtRes& table = main && main->R ? *main->R : english;
    const std::string& value = table.*(found->second);
    text->text(std::string_view());
    // A positive width hands the text to Global::Make() with that width; 0 or less sets it as it
    // is.
    if (width > 0)
        Global::Make(*text, value, width);
    else
        text->text(std::string_view(value));
}
