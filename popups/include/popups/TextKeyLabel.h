// TextKeyLabel.h — a text sprite that shows one text of the text table (txtRes) by its key, for templates
// whose wording follows the language ("nickinfo" in "ui/pop_login").
//
// At start the text sprite on its object shows the current language's text for `key` (English without the
// application object), wrapped with the game's word wrap (Global::Make) at `width` when width > 0. An
// unknown key logs a warning and leaves the text as authored.
#pragma once

#include "platform/engine/Component.h"

#include <string>

class TextKeyLabel : public engine::Copyable<TextKeyLabel> {
public:
    std::string key; // a field name of txtRes: "title", "info", "nickinfo", …
    float width = 0; // wrap width; 0 does not wrap

protected:
    void Start() override;
};
