// GSM.h — the application-wide object made on first use from the template "GSM" and kept across screens.
//
// H() gives the world's instance: the registered one, else one found among the loaded objects, else a new
// one from the template "GSM" (named "GSM", logged as "error not found data GSM and Make IT"). There is one
// per world. Without the template H() gives none (the engine logs the missing template). Main thread only.
#pragma once

#include "platform/engine/Component.h"

class GSM : public engine::Copyable<GSM> {
public:
    static GSM* H();
    // Destroys the instance (the component) when there is one.
    static void Del();

protected:
    void OnCreate() override;
    void OnDestroy() override;
};
