/*
 * Scales x and y alike: factors 1.0 and 1.25 give 1.25 on both, so neither axis falls short.
 */
#include "app/screens/ScreenBackdrop.h"

#include "app/MainData.h"
#include "platform/engine/Object.h"

#include <algorithm>

void ScreenBackdrop::Start() {
    const MainData* main = MainData::Handle();
    if (!main)
        return;
    const float s = std::max(main->aspect_xx, main->aspect_xy);
    transform().setLocalScale({s, s, 1});
}
