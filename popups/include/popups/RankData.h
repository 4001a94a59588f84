// RankData.h — one row of a ranking board: the five texts of a row template, filled from a reply.
//
// A component on the row template's root. Each field names the object of the row that shows one text;
// the text goes to that object's retained-UI text (UiText) or, in the popup board's sprite rows, its
// text sprite. A field that names nothing, or an object with neither, is left out. The no-more row's
// template has no RankData, or one that is never set.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"

#include <string_view>

namespace engine {
class ComponentRegistry;
class Object;
} // namespace engine

class RankData : public engine::Component {
public:
    engine::Ref<engine::Object> c0; // rank number
    engine::Ref<engine::Object> c1; // score
    engine::Ref<engine::Object> c3; // nation
    engine::Ref<engine::Object> c4; // comment (the record)
    engine::Ref<engine::Object> c5; // name

    // Rank number, score, name, nation, comment: to c0, c1, c5, c3 and c4.
    void Set(std::string_view no, std::string_view sco, std::string_view name, std::string_view from,
             std::string_view note);
};

namespace popups {
// Shows `text` on the object's UiText or else the first text sprite at or below it (none: nothing happens).
void setCaption(engine::Object* object, std::string_view text);
// The caption an object shows, found as setCaption finds it; empty for none.
std::string captionOf(const engine::Object* object);
// The first object named `name` at or below `root`, inactive ones included; none when there is none.
engine::Object* findBelow(engine::Object& root, std::string_view name);
} // namespace popups
