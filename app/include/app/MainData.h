// MainData.h — the one application-wide object: money and items, the result record, language and texts,
// sound switches, the game time scale, the socket client and the saved state.
//
// A component on the application object "MainDataFile" (assets/templates/MainDataFile.json), which also
// carries its two audio sources and the socket client. On creation it survives screen loads, registers
// itself in its world's singletons (Handle() finds it there), initialises and loads the stored state (saving
// the defaults when there is none) and asks for the screen "title". It lives until the application quits,
// when it disconnects the socket client and takes its object away. Main thread only.
//
// Money and the game length hold their whole amount plus a fresh random fraction; readers take the whole
// amount, which the fraction never changes.
#pragma once

#include "app/ResultData.h"
#include "app/SvItem.h"
#include "app/TxtRes.h"
#include "framework/text/qzBitmapFont.h"
#include "net/JEvent.h"
#include "net/Jnet.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Component.h"
#include "platform/engine/Types.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class ComponentRegistry;
}

class MainData : public engine::Component {
public:
    // The current world's instance; searched for and cached when none is registered; none (with the
    // error "error not found data") when there is none.
    static MainData* Handle();

    engine::Ref<engine::AudioSource> snd;        // this object's own audio source
    engine::Ref<engine::AudioSource> bgm_system; // the background-music source (template)
    float mVolume = 1;
    std::string savedate = "NONE";
    int locale = 0;
    std::optional<txtRes> R; // made at creation
    int sv_bgm = 1;          // 1 = music on
    int sv_effect = 1;       // 1 = effects on
    float sv_money = 500;
    std::array<sv_Item, kItemCount> sv_itm;
    // The font of every text sprite; choosing it by language comes with the screens' fonts (none yet).
    engine::Ref<qz2D::qzBitmapFont> mFont;
    engine::Vec2 mFontScale{1, 1};
    bool isPad = false;
    bool isFirst = true; // until the title screen opens
    bool isSendNOT = false;
    std::string lang = "English";
    std::string m_version = "0.9.0";
    float TimeScale = 1;
    float TimeDelta = 0;       // this frame's time × TimeScale
    engine::Ref<Jnet> network; // the socket client (template)
    std::unique_ptr<ResultData> rtData;
    const std::array<Item, kItemCount>& ItemData = itemCatalogue();
    float mGameLenth = 0;
    // Screen-aspect values, set by the screen layout.
    float hsync = 0;
    bool isAspected = false;
    int aspect_w = 0, aspect_h = 0;
    float aspect_xx = 0, aspect_xy = 0, aspectOthoSize = 0, aspect_xh = 0;
    bool isRestart = false; // the next runner screen continues the previous run
    JEvent mJoEvent;
    int mLock = 0; // lock flag from the Android side
    float mVol = 0;

    // Logs "Start Game", sets the defaults (sound on, never-bought items, 500 money), resets Global's
    // identity and asks for the screen "title".
    void Init();
    // Reads the stored state; false, changing nothing, when no save exists ("date" absent).
    bool Load();
    // Replaces the stored settings with the current state and flushes them.
    void Save();
    // Forgets the stored state, initialises and saves the defaults.
    void ResetData();

    int GetMoney() const;
    void SetMovey(float v);
    void AddMovey(float v);
    int GetGameLen() const;
    void SetGameLen(float v);
    void AddGameLen(float v);

    // Loads the screen `name` after `t` seconds.
    void LoadLevelDelay(std::string name, float t);
    // Switches the texts to language v and logs "<lang>/<title>"; does not save.
    void SetLocal(std::string v);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // `amount` plus a fresh fraction that keeps the whole amount when read back.
    float encode(double amount);
    void showMoney();
};

namespace app {
// Declares MainData and the socket client for documents: their authored fields.
void registerComponents(engine::ComponentRegistry& registry);
} // namespace app
