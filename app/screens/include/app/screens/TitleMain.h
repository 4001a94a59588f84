// TitleMain.h — the title screen's controller ("title"): the menu, the language selector and the notices the
// game's server sends.
//
// Opening: the common steps, then the title, the three menu captions and the language name on their text
// sprites, the skeleton "skell" playing "idle", "sound/title", the state TITLE and the opening fade; the
// first start ends here (isFirst is cleared). Each frame it polls the socket client's received list
// (RcvSync), and outside WAIT_INIT it quits on Escape and acts on a touch picked with miniCam (the notice
// button "pop_noti", tagged "FBBT", is a sprite button whose release opens "ui/pop_login" by PopEvent):
//   "START" → "menu" at once; "GAMEEXIT" → quit; "FBUTTON" "menu1" → "game2" and "menu3" → "help" after 0.2 s
//   under a black cover (a screen the program lacks is not left for: a warning, and it stays); "menu2" shows
//   the ranking board (rankListView, the template "rank/rank_list", which its own exit hides); "bt_lang"
//   opens the language selector "rank/rankt_popup".
//
// Notices: the oldest received line is handled when its command is "NOT", "XUX", "ADG" or "ERR" (a basic
// popup with its "TXT"; "XUX" opens its "URL", "ADG" with an "AID" returns to TITLE, "ERR" is not cancelable
// and has an "OK" button that calls OnError); such a line is removed and the client disconnects. Other lines
// stay first for the ranking board, which reads the same list. A line that stays first for kStrayLineSeconds
// while the board is hidden has no reader: it is dropped with a warning, so one stray line cannot hold back
// every later notice. Main thread only.
#pragma once

#include "app/Scene.h"
#include "platform/engine/EngineObject.h"
#include "platform/engine/Texture2D.h"

#include <string>
#include <string_view>

namespace engine {
class Object;
}
namespace sprites {
class TextSprite;
}
class Jnet;
class Jstring;

enum class TitleState { LOGO = 0, TITLE = 1, MENU = 2, WAIT_INIT = 3, END = 4 };

class TitleMain : public SceneOf<TitleState> {
public:
    using STATE = TitleState;
    static constexpr float kPickDistance = 1000;
    static constexpr float kClockWrap = 2;        // seconds
    static constexpr float kLeaveDelay = 0.2f;    // seconds under the cover before "game2" or "help"
    static constexpr float kStrayLineSeconds = 3; // unscaled seconds a line may wait with no reader
    static constexpr float kNoticeDepth = 300;    // z of the notice popups
    static constexpr float kSelectorDepth = 100;  // z of the language selector
    static constexpr float kSelectorWidth = 200;

    engine::Ref<sprites::TextSprite> press; // shows the version
    engine::Ref<sprites::TextSprite> tname; // shows the title
    engine::Ref<engine::Texture2D> logo;
    engine::Ref<engine::Object> rankListView; // the ranking board, hidden until "menu2"

    // Handles the oldest received line when the title handles its command (see above).
    void RcvSync(Jnet& sender, int e);
    // Start handler of the language selector: one "rank/bt_basic" row per language, "bt_" + index, from the
    // top (RankTPopup::AddItems).
    void AddTypePop(engine::Object* go);
    // End handler of the language selector: a new language is shown, set, saved, and "title" loads again.
    void GetTypePop(engine::Object* go);
    // Logs "OnError !!!!!!!!"; quits in WAIT_INIT.
    void OnError();
    void SetData() {}

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;

private:
    void touched(engine::Object& hit);
    void menuTouched(engine::Object& hit);
    void openLanguages();
    // A basic popup at kNoticeDepth with `text` wrapped in a "ui/basic_text" sprite of the given scale.
    engine::Object* notice(std::string_view text, float scale, float width);
    // True when the title handles msg's command (and has).
    bool handleNotice(Jnet& sender, Jstring& msg);
    void forgetStrayLine(Jnet& sender);

    std::string headLine_;  // the unhandled line first in the list
    float headSeconds_ = 0; // how long it has been first with no reader
};
