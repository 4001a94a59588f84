// qzUIPanel.h — a screen-sized container with enter, exit and fade events, driven by the state machine's
// UI states and transitions. Each operation raises the slot of its name (non-bubbling); FadeIn and
// FadeOut carry the transition's ratio in a qzUIRatioEvent.
#pragma once

#include "framework/ui/qzUIControl.h"

namespace qz2D {

class qzUIPanel : public qzUIControl {
public:
    static const std::vector<std::string_view>& eventNames();

    qzUIEventListenerList* onEnter = nullptr;
    qzUIEventListenerList* onExit = nullptr;
    qzUIEventListenerList* onStartFadeIn = nullptr;
    qzUIEventListenerList* onFinishFadeIn = nullptr;
    qzUIEventListenerList* onFadeIn = nullptr;
    qzUIEventListenerList* onStartFadeOut = nullptr;
    qzUIEventListenerList* onFinishFadeOut = nullptr;
    qzUIEventListenerList* onFadeOut = nullptr;

    void Enter() { raise(onEnter); }
    void Exit() { raise(onExit); }
    void StartFadeIn() { raise(onStartFadeIn); }
    void FinishFadeIn() { raise(onFinishFadeIn); }
    void FadeIn(float ratio) { raise(onFadeIn, ratio); }
    void StartFadeOut() { raise(onStartFadeOut); }
    void FinishFadeOut() { raise(onFinishFadeOut); }
    void FadeOut(float ratio) { raise(onFadeOut, ratio); }

    void OnEnter(qzUIEvent& e) { send(onEnter, e); }
    void OnExit(qzUIEvent& e) { send(onExit, e); }
    void OnStartFadeIn(qzUIEvent& e) { send(onStartFadeIn, e); }
    void OnFinishFadeIn(qzUIEvent& e) { send(onFinishFadeIn, e); }
    void OnFadeIn(qzUIEvent& e) { send(onFadeIn, e); }
    void OnStartFadeOut(qzUIEvent& e) { send(onStartFadeOut, e); }
    void OnFinishFadeOut(qzUIEvent& e) { send(onFinishFadeOut, e); }
    void OnFadeOut(qzUIEvent& e) { send(onFadeOut, e); }

    // The base's names followed by this class's own.
    static const std::vector<std::string_view>& allEventNames();
    const std::vector<std::string_view>& GetEventNames() const override { return allEventNames(); }
    void CacheEventListeners() override;

private:
    void raise(qzUIEventListenerList* slot);
    void raise(qzUIEventListenerList* slot, float ratio);
};

} // namespace qz2D
