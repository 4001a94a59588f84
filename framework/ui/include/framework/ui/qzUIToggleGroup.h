// qzUIToggleGroup.h — keeps one of a list of toggles checked. Writing `index` checks the toggle at that
// place (clamped to the list) and unchecks the others, each raising its own event, then raises
// onCheckChanged; a toggle of the group that gets checked writes its place to `index`.
//
// At creation the listed toggles become radio toggles and the one at index_ is checked silently; toggles
// added later (AddToggle) are only listened to.
#pragma once

#include "framework/ui/qzUIToggle.h"

namespace qz2D {

class qzUIToggleGroup : public qzUIToggle {
public:
    static const std::vector<std::string_view>& eventNames();

    qzUIEventListenerList* onCheckChanged = nullptr;
    std::vector<engine::Ref<qzUIToggle>> toggles;

    int index() const { return index_; }
    void index(int value);
    void Internal_SetIndex(int value) { index_ = value; } // stores it without events
    void AddToggle(qzUIToggle* toggle);
    void RegisterEvent(qzUIToggle* toggle);

    // The base's names followed by this class's own.
    static const std::vector<std::string_view>& allEventNames();
    const std::vector<std::string_view>& GetEventNames() const override { return allEventNames(); }
    void CacheEventListeners() override;

    void OnCheckChanged(qzUIEvent& e) { send(onCheckChanged, e); }

protected:
    void OnCreate() override;

    int index_ = 0;
};

} // namespace qz2D
