// MainData.h — the one application-wide object: money and items, the result record, language and texts,
// sound switches, the game time scale, the socket client and the saved state.
//
// A component on the application object "MainDataFile" (assets/templates/MainDataFile.json), which also
// carries its two audio sources and the socket client. On creation it survives screen loads, registers
// itself in its world's singletons (Handle() finds it there), initialises and loads the stored state (saving
// the defaults when there is none), makes the advertising object (ADVManager.h) and asks for the screen
// "title". It answers the host application's messages by name (AndroidCall). It lives until the application
// quits, when it stores the money ("sv_money"), disconnects the socket client and takes its object away.
// Main thread only.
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
#include <string_view>

namespace engine {
class ComponentRegistry;
class Object;
} // namespace engine
namespace sprites {
class TextSprite;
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
    engine::Ref<qz2D::qzBitmapFont> mFont; // the font of every text sprite, chosen by lang (SetMainFont)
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
    // Screen-aspect values (SetAspect, getAspect).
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
    // Switches the font and the texts to language v and logs "<lang>/<title>"; does not save.
    void SetLocal(std::string v);

    // ---- messages from the host application (called by name: "AndroidCall", "Recieve", "SetPhoneNumber")
    // Handles one key=value message: "SET" registers the player (user id, nickname, ranking type; only
    // "sv_uid" and "sv_nick" are written), "XUX" shows its notice and opens its address, "LCK" shows its
    // notice and sets mLock, "ADG" shows its optional notice, takes "LOCK" when the message has "LCK" and
    // quits when the lock is then 1. Anything else does nothing; a text without "CMD", or whose numbers
    // do not read, is ignored with one log line. One of Recieve's own texts ("AV_HIDE", …) on its own goes
    // to Recieve, so a host with one entry (the desktop's script and host socket) reaches both.
    void AndroidCall(std::string type);
    // "AV_HIDE" and "AV_UNHIDE" call the host's "AdViewHide" with "false" and "true"; every text is then
    // logged as " data rcv <text>".
    void Recieve(std::string type);
    void SetPhoneNumber(std::string type); // accepted, ignored
    void Send(std::string type, int v);    // nothing
    void Connect();                        // nothing

    // ---- screen aspect: layouts are authored for a design size (w × h), the screen is the world's
    // Sets hsync (h / 2), the scale factors screen ÷ design per axis, the orthographic size that shows one
    // world unit per pixel, and aspect_xh, the shift that puts the top and bottom groups against the
    // screen's edges; then the advertising object refreshes its banner height.
    void SetAspect(float w, float h);
    // A small whole-number ratio of w to h ((3, 5) for 480 and 800), kept after the first answer. A whole
    // ratio answers (w ÷ h, 1) without keeping it; sizes that are not positive give (0, 0) and a warning.
    std::array<int, 2> getAspect(float w, float h);

    // ---- sound, on go's first audio source (snd when go is none); clips are resources by path
    // ("sound/ok"). A missing source or clip logs a warning and changes nothing.
    // One-shots over whatever plays; silent while effects are switched off.
    void PlayClip(engine::Object* go, std::string_view clipName);
    void PlayClip(engine::Object* go, std::string_view clipName, engine::Vec3 pos); // moves the source first
    // Plays the clip as the source's own, restarting it, whatever the effects switch says.
    void PlayClip(engine::Object* go, std::string_view clipName, bool bloop, float vol);
    // As the previous one, but leaves a playing source alone.
    void PlayClipNoStop(engine::Object* go, std::string_view clipName, bool bloop, float vol);
    // Stops the source and clears its clip.
    void StopClip(engine::Object* go);
    // Music on bgm_system: the clip named by clipName's part after the first "/" keeps playing when it
    // already does; otherwise it starts at volume 0.5 (0 while music is switched off).
    void PlayClipBGM(std::string_view clipName, bool bloop);
    void SetBGMVol(float v);
    void StopBGM();

    // ---- fonts
    // Chooses mFont for lang from the template "font/FontManager" and resets mFontScale to (1, 1); an
    // error and no change when the template or its component is missing.
    void SetMainFont();
    // Gives mFont to every created text sprite of the world, those of hidden objects too.
    void SetLocalFont();
    // Gives mFont to ft and multiplies its scale by mFontScale per axis.
    void SetFont(sprites::TextSprite& ft);

protected:
    void OnCreate() override;
    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    // The audio source go plays on; none, with a warning, when it has none.
    engine::AudioSource* sourceOf(engine::Object* go);
    // The clip at `path`; none, with a warning, when there is none.
    engine::AudioClip* clipAt(std::string_view path);
    // `amount` plus a fresh fraction that keeps the whole amount when read back.
    float encode(double amount);
    void showMoney();
    // The notice popup of a host message, with its text at `scale`.
    void notice(const std::optional<std::string>& text, float scale);
};

namespace app {
// Declares MainData, the socket client, FontManager, the screen base's components (ShellComponents.h), the
// advertising object and GBannerView for documents: their authored fields.
void registerComponents(engine::ComponentRegistry& registry);
} // namespace app
