// qzUIToggle.cpp — the checked state and the toggle group.
#include "framework/ui/qzUIToggle.h"

#include "framework/ui/qzUIToggleGroup.h"

#include <algorithm>

namespace qz2D {

// Holds a button's checked state and lets a group keep one of its toggles chosen. A click goes
// through isChecked, which raises onChecked or onUnchecked when the state changes. The group
// listens to onChecked on its toggles and answers with index(), which updates the others and
// raises onCheckChanged. The loop this could form ends because isChecked and index both return
// early when given the value they already hold.
const std::vector<std::string_view>& qzUIToggle::eventNames() {
    static const std::vector<std::string_view> names{"onChecked", "onUnchecked"};
    return names;
}

const std::vector<std::string_view>& qzUIToggle::allEventNames() {
    static const std::vector<std::string_view> names = joinNames(qzUIButton::allEventNames(), eventNames());
    return names;
}

void qzUIToggle::CacheEventListeners() {
    qzUIButton::CacheEventListeners();
    onChecked = slot("onChecked");
    onUnchecked = slot("onUnchecked");
}

void qzUIToggle::OnCreate() {
    qzUIButton::OnCreate();
    AddEventListener("onClick", qzUIEventFunc::Method<qzUIToggle>(*this, &qzUIToggle::clicked));
}

void qzUIToggle::clicked(qzUIEvent&) {
    // A click can check a radio toggle but not uncheck it; clicking a checked one raises nothing.
    isChecked(isRadio ? true : !isChecked_);
}

void qzUIToggle::isChecked(bool value) {
    if (isChecked_ == value)
        return;
    isChecked_ = value;
    raise(value ? onChecked : onUnchecked);
}

const std::vector<std::string_view>& qzUIToggleGroup::eventNames() {
    static const std::vector<std::string_view> names{"onCheckChanged"};
    return names;
}

const std::vector<std::string_view>& qzUIToggleGroup::allEventNames() {
    static const std::vector<std::string_view> names = joinNames(qzUIToggle::allEventNames(), eventNames());
    return names;
}

void qzUIToggleGroup::CacheEventListeners() {
    qzUIToggle::CacheEventListeners();
    onCheckChanged = slot("onCheckChanged");
}

void qzUIToggleGroup::OnCreate() {
    qzUIToggle::OnCreate();
    for (const auto& t : toggles)
        RegisterEvent(t.get());
    for (std::size_t i = 0; i < toggles.size(); ++i)
        if (qzUIToggle* t = toggles[i].get()) {
            t->isRadio = true;
            t->Internal_SetChecked(int(i) == index_);
        }
}

// The value is clamped to the list: with 3 toggles, 5 becomes 2 and -4 becomes 0, while an empty
// list gives -1.
void qzUIToggleGroup::index(int value) {
    if (value == index_)
        return;
    index_ = std::max(value, 0);
    if (index_ > int(toggles.size()) - 1)
        index_ = int(toggles.size()) - 1;
    // index_ must be stored by now: checking a toggle raises onChecked, which calls index again,
    // and that inner call has to find the same value and return so that onCheckChanged is not
    // raised twice.
    for (std::size_t i = 0; i < toggles.size(); ++i)
        if (qzUIToggle* t = toggles[i].get())
            t->isChecked(int(i) == index_);
    raise(onCheckChanged);
}

void qzUIToggleGroup::AddToggle(qzUIToggle* toggle) {
    if (!toggle)
        return;
    toggles.emplace_back(toggle);
    RegisterEvent(toggle);
}

void qzUIToggleGroup::RegisterEvent(qzUIToggle* toggle) {
    if (!toggle)
        return;
    // The position is looked up when the event arrives, so it stays right if the list has changed
    // since; a toggle no longer in the list is ignored.
    toggle->AddEventListener("onChecked", qzUIEventFunc(this, toggle, [this, toggle](qzUIEvent&) {
                                 const auto it =
                                     std::find_if(toggles.begin(), toggles.end(),
                                                  [&](const auto& t) { return t.get() == toggle; });
                                 if (it != toggles.end())
                                     index(int(it - toggles.begin()));
                             }));
}

} // namespace qz2D
