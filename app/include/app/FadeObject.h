// FadeObject.h — the full-screen fade of the template "fx/fadesystem": a black cover drawn in the GUI pass
// whose opacity runs from 1 to 0 (fadein) or from 0 to 1 at ntime per second.
//
// The fade advances once per frame: it takes the Repaint call of the GUI pass only (useGuiLayout is off,
// and a Layout call, should one come, changes nothing), so a speed of 0.2 takes 5 s of frames whatever the
// GUI does. In its first pass it raises `start` and begins; in the pass where the opacity leaves 0…1 it
// clamps it, raises `end` once and is finished; one pass later it deletes itself (Del). Every pass, the
// finished one too, draws the cover over the whole screen. Handlers get the fade's object. A fade without
// handlers runs and deletes itself the same way. Main thread only.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Texture2D.h"

#include <memory>

namespace engine {
class Object;
}

using FadeEvent = engine::Event<engine::Object*>;

class FadeObject : public engine::Component {
public:
    FadeObject() { useGuiLayout = false; }

    bool fadein = true;                        // from black to clear; false: from clear to black
    FadeEvent end;                             // raised once, when the fade completes
    FadeEvent start;                           // raised once, when the fade begins
    float ntime = 0.2f;                        // opacity change per second
    std::unique_ptr<engine::Texture2D> fadebg; // white, tinted black; made at start
    int state = 0;                             // 0 not begun, 1 running, 2 finished
    float m_fadea = 1;                         // the cover's opacity, 0…1; set from fadein at start

    // Forgets every handler and destroys the fade's object at the end of the frame.
    void Del();

protected:
    void Start() override;
    void OnGui(engine::Gui& gui) override;

private:
    // Moves the opacity by `change`; true once it has left 0…1 (and is clamped).
    bool advance(float change);
};
