// qzUIToggle.h — a button with a checked state: a click inverts it, or for a radio toggle sets it.
// Changing the state raises onChecked or onUnchecked (non-bubbling); Internal_SetChecked stores it
// silently.
#pragma once

#include "framework/ui/qzUIButton.h"

namespace qz2D {

class qzUIToggle : public qzUIButton {
public:
    static const std::vector<std::string_view>& eventNames();

    qzUIEventListenerList* onChecked = nullptr;
    qzUIEventListenerList* onUnchecked = nullptr;
    bool isRadio = false; // a click never unchecks it

    bool isChecked() const { return isChecked_; }
    void isChecked(bool value);
    void Internal_SetChecked(bool value) { isChecked_ = value; }

    // The base's names followed by this class's own.
    static const std::vector<std::string_view>& allEventNames();
    const std::vector<std::string_view>& GetEventNames() const override { return allEventNames(); }
    void CacheEventListeners() override;

    void OnChecked(qzUIEvent& e) { send(onChecked, e); }
    void OnUnchecked(qzUIEvent& e) { send(onUnchecked, e); }

protected:
    void OnCreate() override;

    bool isChecked_ = false;

private:
    void clicked(qzUIEvent& e);
};

} // namespace qz2D
