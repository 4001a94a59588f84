/*
 * Holds the player's state and settings for the life of the program and offers sound, font,
 * scaling and host message services to the screens. OnCreate sets defaults, then loads the stored
 * values over them or saves the defaults on a first run. Money and game length are floats whose
 * integer part is the amount and whose fraction is random, so they are read through wholeOf and
 * written through encode. Messages from the host arrive at AndroidCall, which acts on them and
 * passes short commands to Recieve.
 */
#include "app/MainData.h"

#include "app/ADVManager.h"
#include "app/ButtonMessage.h"
#include "app/FontManager.h"
#include "app/Global.h"
#include "app/Notice.h"
#include "app/ShellComponents.h"
#include "net/Jstring.h"
#include "net/NumberFormat.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Utf8.h"
#include "platform/engine/World.h"
#include "platform/host/Activity.h"
#include "platform/sprites/TextSprite.h"
#include "platform/sprites/TextSprites.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// The bounds stay clear of 0 and 1, so the fraction itself never adds up to another whole unit.
constexpr float kMinFraction = 0.00001f, kMaxFraction = 0.99999f;
constexpr float kStartMoney = 500;

// The whole amount a stored value stands for: its integer part.
int wholeOf(float stored) {
    const double t = std::trunc(double(stored));
    // The negated test also catches NaN. Converting a value outside the range of int is undefined
    // in C++, so both ends are clamped first.
    if (!(t >= double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    if (t > double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(t);
}

// The whole amount after adding v to a stored value: the hidden fraction counts, so only whole v change
// the amount by exactly v.
double added(float stored, double v) {
    const double whole = double(wholeOf(stored));
    // With 500.7 stored, adding 20 gives 520.7 and so 520, while adding 0.5 gives 501.2 and so
    // 501. For -10.4 plus 3 the sum is -10 + 0.4 + 3 = -6.6, which floors to -7; without fabs it
    // would come out as -8.
    return std::floor(whole + std::fabs(double(stored) - whole) + v);
}

std::string today() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

constexpr float kMusicVolume = 0.5f;
// The texts Recieve knows.
constexpr std::string_view kShortCommands[] = {"AV_HIDE", "AV_UNHIDE", "OPEN_RANK", "NOT_FAIL"};
constexpr std::size_t kMaxRatioTerm = 1000; // a ratio search ends by then for any finite ratio

// The source's own clip from its start, as the volume forms and the music play it.
void restart(engine::AudioSource& source, engine::AudioClip& clip, bool loop, float volume) {
    if (source.isPlaying())
        source.stop();
    source.setLoop(loop);
    source.setVolume(volume);
    source.setClip(&clip);
    source.play();
}

void silence(engine::AudioSource& source) {
    if (source.isPlaying())
        source.stop();
    source.setClip(nullptr);
}

// The numerator of the first fraction n / c (c = 2, 3, …) within `near` of r.
int numeratorNear(float r, float near) {
    // For 1280 by 720 the ratio is 1.7778, and the first multiple close to a whole number is 9
    // times it, so the result is 16. The inverse, 0.5625, first fits at 16 and gives 9. A multiple
    // just below a whole number counts too, hence the second test with its + 1.
    for (std::size_t c = 2; c <= kMaxRatioTerm; ++c) {
        const float scaled = r * float(c);
        const float whole = std::floor(scaled);
        if (scaled - whole < near)
            return int(whole);
        if (scaled - whole > 1 - near)
            return int(whole) + 1;
    }
    return int(std::lround(r));
}

// A host's text as a log line may show it: valid UTF-8, control characters as '?'.
std::string loggable(std::string_view text) {
    std::string out = engine::utf8::sanitize(text);
    for (char& c : out)
        if ((unsigned char)c < 0x20 || c == 0x7f)
            c = '?';
    return out;
}

// The name is taken by value because the routine outlives the call that started it; a reference
// could dangle by the end of the wait.
engine::Routine loadAfter(engine::World& world, std::string name, float t) {
    co_await engine::waitSeconds(t);
    world.loadScreen(name);
}

} // namespace

// Returns null, after logging an error, when there is no world or no MainData in it. Callers test
// the result.
MainData* MainData::Handle() {
    engine::World* world = engine::World::current();
    if (!world) {
        engine::log::error("error not found data");
        return nullptr;
    }
    if (MainData* cached = world->singletons().get<MainData>())
        return cached;
    if (MainData* found = world->findObjectOfType<MainData>(true)) {
        world->singletons().set(found);
        return found;
    }
    engine::log::error("error not found data");
    return nullptr;
}

void MainData::OnCreate() {
    // Registered first because Init reaches Global::SetData, which looks this object up through
    // Handle.
    world().singletons().set(this);
    world().keepAcrossScreens(object());
    isAspected = false;
    lang = world().device().languageName();
    // Has to exist before Load, which writes into it without a null test.
    rtData = std::make_unique<ResultData>();
    Init();
    if (!Load())
        Save();
    // The font and the texts follow Load, since a stored language replaces the device's one.
    SetMainFont();
    R.emplace(lang);
    snd = object().getComponent<engine::AudioSource>();
    ADVManager::Create();
    auto text = [](const engine::MessageArg& a) {
        const std::string* s = std::get_if<std::string>(&a);
        // A message that carries something other than a string is handled as an empty text.
        return s ? *s : std::string();
    };
    publish("AndroidCall", [this, text](const engine::MessageArg& a) { AndroidCall(text(a)); });
    publish("Recieve", [this, text](const engine::MessageArg& a) { Recieve(text(a)); });
    publish("SetPhoneNumber", [this, text](const engine::MessageArg& a) { SetPhoneNumber(text(a)); });
}

void MainData::Start() {
    world().device().setFullScreen(false);
}

void MainData::Update() {
    TimeDelta = world().time().deltaTime * TimeScale;
}

void MainData::OnApplicationQuit() {
    // Money earned in runs that were never sent would be lost: the rest is saved where it changes.
    engine::Settings& s = world().settings();
    // The whole amount is stored, without the fraction; Load draws a new fraction through
    // SetMovey.
    s.setInt("sv_money", GetMoney());
    s.flush();
    if (network)
        network->Disconnect();
    rtData.reset();
    world().singletons().clear(this);
    world().destroy(object());
}

void MainData::OnDestroy() {
    world().singletons().clear(this);
}

// Sets the starting values and asks for the title screen, both at creation and from ResetData. It
// leaves lang and rtData as they are.
void MainData::Init() {
    engine::log::info("Start Game");
    sv_bgm = 1;
    sv_effect = 1;
    for (int i = 0; i < kItemCount; ++i)
        sv_itm[std::size_t(i)] = sv_Item(i);
    SetMovey(kStartMoney);
    Global::SetData();
    world().loadScreen("title");
}

bool MainData::Load() {
    const engine::Settings& s = world().settings();
    // Save writes "date" each time, so a missing key means that nothing has been saved yet. The
    // caller then keeps the defaults from Init and stores them.
    if (!s.hasKey("date"))
        return false;
    savedate = s.getString("date");
    sv_effect = s.getInt("sv_effect", 0);
    sv_bgm = s.getInt("sv_bgm", 0);
    SetMovey(float(s.getInt("sv_money", 0)));
    lang = s.getString("sv_lang", lang);
    for (int i = 0; i < kItemCount; ++i)
        sv_itm[std::size_t(i)].SetSaveString(s.getString("sv_itm" + std::to_string(i)));
    mVolume = s.getFloat("sound", 0);
    rtData->Set(s.getString("sv_data"));
    rtData->nick = s.getString("sv_nick", "noname");
    rtData->total = s.getInt("sv_total", 0);
    rtData->last = s.getInt("sv_last", -1);
    rtData->best = s.getInt("sv_best", -1);
    rtData->userid = s.getInt("sv_uid", 0);
    // SetData ran earlier, in Init, when rtData was still new, so the stored id has to be passed
    // on here.
    Global::H().UID = rtData->userid;
    engine::log::info("Global.UID=" + std::to_string(Global::H().UID));
    return true;
}

void MainData::Save() {
    engine::Settings& s = world().settings();
    // This wipes the settings completely, so a value that must survive a save has to be written
    // again below.
    s.deleteAll();
    s.setString("date", today());
    s.setInt("sv_effect", sv_effect);
    s.setInt("sv_bgm", sv_bgm);
    s.setInt("sv_money", GetMoney());
    s.setString("sv_lang", lang);
    for (int i = 0; i < kItemCount; ++i)
        s.setString("sv_itm" + std::to_string(i), sv_itm[std::size_t(i)].GetSaveString());
    // An empty record is stored as an empty text, which loads as an empty list.
    s.setString("sv_data", rtData->Get().value_or(std::string()));
    s.setString("sv_nick", rtData->nick);
    s.setInt("sv_total", rtData->total);
    s.setInt("sv_last", rtData->last);
    s.setInt("sv_best", rtData->best);
    if (rtData->userid > 0)
        s.setInt("sv_uid", rtData->userid);
    s.flush();
    savedate = s.getString("date");
}

void MainData::ResetData() {
    world().settings().deleteAll();
    Init();
    Save();
}

float MainData::encode(double amount) {
    // An amount of 500 with a fraction of 0.25 is kept as 500.25, and -500 as -500.25; truncation
    // returns the amount in both cases.
    const double whole = std::trunc(amount);
    const float fraction = world().random().Float(kMinFraction, kMaxFraction);
    // Away from zero, so truncation gives the whole amount back for either sign.
    float stored = float(whole < 0 ? whole - fraction : whole + fraction);
    // Where a float cannot hold the fraction it rounds to the next whole number: step back inside.
    if (double(wholeOf(stored)) != whole)
        stored = std::nextafter(float(whole < 0 ? whole - 1 : whole + 1), float(whole));
    // Above 16777216 a float cannot hold every whole number, so the nearest one it can hold is
    // taken.
    if (double(wholeOf(stored)) != whole)
        stored = float(whole);
    return stored;
}

int MainData::GetMoney() const {
    return wholeOf(sv_money);
}

void MainData::SetMovey(float v) {
    sv_money = encode(v);
    showMoney();
}

void MainData::AddMovey(float v) {
    // The sum is encoded afresh, so the fraction is redrawn with each change.
    sv_money = encode(added(sv_money, v));
    showMoney();
}

int MainData::GetGameLen() const {
    return wholeOf(mGameLenth);
}
void MainData::SetGameLen(float v) {
    mGameLenth = encode(v);
}
void MainData::AddGameLen(float v) {
    mGameLenth = encode(added(mGameLenth, v));
}

void MainData::showMoney() {
    // The label is looked up by name each time because screens come and go; one without a "gold"
    // object is simply skipped.
    engine::Object* gold = world().find("gold");
    if (!gold)
        return;
    if (sprites::TextSprite* text = gold->getComponent<sprites::TextSprite>())
        text->text(std::to_string(GetMoney()) + "G");
}

void MainData::LoadLevelDelay(std::string name, float t) {
    startRoutine(loadAfter(world(), std::move(name), t));
}

void MainData::SetLocal(std::string v) {
    lang = std::move(v);
    SetMainFont();
    if (R)
        R->SetRes(lang);
    else
        R.emplace(lang);
    engine::log::info(lang + "/" + R->title);
}

void MainData::SetAspect(float w, float h) {
    // With w 720 and h 1280 on a 1440 by 1920 screen, hsync is 640, aspect_xx 2 and aspect_xy 1.5.
    // aspectOthoSize is then 960, half the screen height, and aspect_xh is 0.5 * 640 = 320.
    const engine::Vec2 screen = world().screenSize();
    hsync = h * 0.5f;
    aspect_xx = screen.x / w;
    aspect_xy = screen.y / h;
    aspectOthoSize = (screen.y / h) * hsync;
    aspect_xh = (screen.x / w - screen.y / h) * hsync;
    // Comes last because the banner height is divided by the aspect_xy set above.
    if (ADVManager* adv = ADVManager::H())
        adv->SetHeight();
}

void MainData::notice(const std::optional<std::string>& text, float scale) {
    app::showNotice(world(), {text.value_or(std::string()), scale});
}

void MainData::AndroidCall(std::string type) {
    // The desktop's host has one way in: a bare short command goes on to Recieve.
    for (std::string_view command : kShortCommands)
        if (type == command) {
            Recieve(std::move(type));
            return;
        }
    Jstring m(type);
    const std::optional<std::string>& cmd = m.getCMD();
    if (!cmd) {
        engine::log::info("AndroidCall: no command in " + loggable(type));
        return;
    }
    // A number that does not read abandons the command at that point, and what was stored before
    // it stays. In SET, for instance, the user id and nick are already saved when TID is read.
    try {
        if (*cmd == "SET") {
            engine::Settings& s = world().settings();
            rtData->userid = m.getParamInt("UID");
            // An id of 0 or less stays in rtData but is neither stored nor passed to Global.
            if (rtData->userid > 0) {
                Global::H().UID = rtData->userid;
                s.deleteKey("sv_uid");
                s.setInt("sv_uid", rtData->userid);
                s.flush();
            }
            rtData->nick = m.getParamStr("NICK").value_or(std::string());
            s.deleteKey("sv_nick");
            s.setString("sv_nick", rtData->nick);
            s.flush();
            Global::H().TID = m.getParamInt("TID");
            Recieve("OPEN_RANK");
        } else if (*cmd == "XUX") {
            notice(m.getParamStr("TXT"), 1);
            world().device().openUrl(m.getParamStr("URL").value_or(std::string()));
        } else if (*cmd == "ADG") {
            if (m.findCMD("TXT"))
                notice(m.getParamStr("TXT"), 0.5f);
            if (m.findCMD("LCK"))
                mLock = m.getParamInt("LOCK");
            // The lock may date from an earlier LCK command, which stores it without quitting; the
            // next ADG then acts on it.
            if (mLock == 1)
                world().quit();
        } else if (*cmd == "LCK") {
            notice(m.getParamStr("TXT"), 0.5f);
            mLock = m.getParamInt("LOCK");
        }
    } catch (const net::NumberFormatError&) {
        engine::log::info("AndroidCall: a number does not read in " + loggable(type));
    }
}

// The two AV commands are passed to the host activity; any other text ends in the log line.
void MainData::Recieve(std::string type) {
    if (type == "AV_HIDE")
        host::activity(world()).call(host::kAdViewHide, "false");
    else if (type == "AV_UNHIDE")
        host::activity(world()).call(host::kAdViewHide, "true");
    engine::log::info(" data rcv " + loggable(type));
}

void MainData::SetPhoneNumber(std::string) {}
void MainData::Send(std::string, int) {}
void MainData::Connect() {}

std::array<int, 2> MainData::getAspect(float w, float h) {
    // Once a ratio has been worked out, later calls return it whatever w and h they pass.
    if (isAspected)
        return {aspect_w, aspect_h};
    if (!(w > 0 && h > 0) || !std::isfinite(w) || !std::isfinite(h)) {
        engine::log::warning("getAspect: no ratio of " + std::to_string(w) + " and " + std::to_string(h));
        return {0, 0};
    }
    const float r = w / h;
    // A whole ratio is returned directly, 2 to 1 as {2, 1}, and is not remembered.
    if (r == std::floor(r))
        return {int(r), 1};
    aspect_w = numeratorNear(r, 0.02f);
    aspect_h = numeratorNear(h / w, 0.01f);
    // These are the same fields that SetAspect fills, so the later of the two calls decides their
    // values. For 16 by 9 they become about 5.33 and 4.5.
    aspect_xx = float(aspect_w) / 3;
    aspect_xy = float(aspect_h) * 0.5f;
    isAspected = true;
    return {aspect_w, aspect_h};
}

engine::AudioSource* MainData::sourceOf(engine::Object* go) {
    // A null object stands for MainData's own source; this holds for the clip methods below that
    // take an object.
    engine::AudioSource* source = go ? go->getComponent<engine::AudioSource>() : snd.get();
    if (!source)
        engine::log::warning("no audio source on " + (go ? go->name() : object().name()));
    return source;
}

engine::AudioClip* MainData::clipAt(std::string_view path) {
    engine::AudioClip* clip = world().load<engine::AudioClip>(path);
    if (!clip)
        engine::log::warning("no audio clip " + std::string(path));
    return clip;
}

void MainData::PlayClip(engine::Object* go, std::string_view clipName) {
    if (sv_effect == 0)
        return;
    engine::AudioSource* source = sourceOf(go);
    engine::AudioClip* clip = source ? clipAt(clipName) : nullptr;
    // A one-shot leaves the source's own clip and settings alone, so effects can overlap.
    if (clip)
        source->playOneShot(*clip);
}

void MainData::PlayClip(engine::Object* go, std::string_view clipName, engine::Vec3 pos) {
    // Tested here as well as in the call below, so the source is not moved when effects are off.
    if (sv_effect == 0)
        return;
    if (engine::AudioSource* source = sourceOf(go))
        source->transform().setPosition(pos);
    PlayClip(go, clipName);
}

// Replaces what the source is playing, and does not consult sv_effect as the one-shot forms do.
void MainData::PlayClip(engine::Object* go, std::string_view clipName, bool bloop, float vol) {
    engine::AudioSource* source = sourceOf(go);
    engine::AudioClip* clip = source ? clipAt(clipName) : nullptr;
    if (clip)
        restart(*source, *clip, bloop, vol);
}

void MainData::PlayClipNoStop(engine::Object* go, std::string_view clipName, bool bloop, float vol) {
    engine::AudioSource* source = sourceOf(go);
    // A source that is busy with any clip, even a different one, is left to finish.
    if (source && !source->isPlaying())
        PlayClip(go, clipName, bloop, vol);
}

void MainData::StopClip(engine::Object* go) {
    if (engine::AudioSource* source = sourceOf(go))
        silence(*source);
}

void MainData::PlayClipBGM(std::string_view clipName, bool bloop) {
    if (!bgm_system) {
        engine::log::warning("no music source");
        return;
    }
    const std::size_t slash = clipName.find('/');
    const std::string_view name = slash == std::string_view::npos ? clipName : clipName.substr(slash + 1);
    engine::AudioSource& music = *bgm_system;
    // Asking for "sound/title" while the clip named "title" plays leaves the music running without
    // a restart, and bloop and the volume are not applied.
    if (music.isPlaying() && music.clip() && music.clip()->name() == name)
        return;
    // With music switched off the clip still plays, at volume 0, so SetBGMVol can make it audible
    // later. If the clip is not found, the present music goes on.
    if (engine::AudioClip* clip = clipAt(clipName))
        restart(music, *clip, bloop, sv_bgm != 0 ? kMusicVolume : 0.0f);
}

void MainData::SetBGMVol(float v) {
    if (bgm_system)
        bgm_system->setVolume(v);
}

void MainData::StopBGM() {
    if (bgm_system)
        silence(*bgm_system);
}

// Chooses the font for lang but changes no label; SetLocalFont and SetFont apply it. If the font
// manager is missing, the previous font stays.
void MainData::SetMainFont() {
    const FontManager* fonts = world().templateComponent<FontManager>("font/FontManager");
    if (!fonts) {
        engine::log::error("font/FontManager has no FontManager");
        return;
    }
    mFont = fonts->font[FontManager::indexFor(lang)];
    mFontScale = {1, 1};
}

void MainData::SetLocalFont() {
    for (sprites::TextSprite* text : sprites::textSprites(world()).all())
        text->font(mFont.get());
}

void MainData::SetFont(sprites::TextSprite& ft) {
    ft.font(mFont.get());
    const engine::Vec2 scale = ft.scale();
    // The factor multiplies the present scale, so with a factor other than 1 a second call on the
    // same label would scale it again.
    ft.scale({scale.x * mFontScale.x, scale.y * mFontScale.y});
}

namespace app {

// Registers this file's components and then calls the shell and advertising registrations, so a
// single call covers the three groups. The strings are the names under which the components and
// their fields are registered, so renaming a member need not change them.
void registerComponents(engine::ComponentRegistry& registry) {
    registry.add<MainData>("MainData")
        .reference("bgm_system", &MainData::bgm_system)
        .reference("network", &MainData::network)
        .field("mVolume", &MainData::mVolume)
        .field("m_version", &MainData::m_version);
    registry.add<FontManager>("FontManager").resources("font", &FontManager::font);
    registry.add<ButtonMessage>("ButtonMessage")
        .reference("txt", &ButtonMessage::txt)
        .reference("target", &ButtonMessage::target)
        .field("fname", &ButtonMessage::fname);
    registry.add<Black>("Black");
    registry.add<Jnet>("Jnet").field("txt", &Jnet::txt).field("IP", &Jnet::IP).field("PORT", &Jnet::PORT);
    registerShellComponents(registry);
    registerAdvertisingComponents(registry);
}

} // namespace app
