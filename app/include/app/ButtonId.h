// ButtonId.h — what a button component tells the screen controllers' BtEvent: its id. The sprite button
// of the popups implements it; BtEvent finds it on the pressed object like any component.
#pragma once

class ButtonId {
public:
    virtual ~ButtonId() = default;
    virtual int buttonId() const = 0;
};
