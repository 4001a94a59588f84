// RankListView.h — the title screen's ranking board, on the engine's retained UI.
//
// A component on the board's root element (on or under a UiCanvas, whose texts it draws with the
// framework's fonts through its own qzUiTextRenderer, in the application font). The board starts hidden;
// showing it (Show(), or activating its object, as the title's "menu2" does) asks for the first page of
// the current period (Global DID, TID); hiding it (its "bt_exit", or deactivating its object) removes the
// rows and drops a request still out. Its buttons are the UiButtons
// below it, each acting by its object's name (OnClick; the names are RankBoard::press's and "bt_exit").
// Rows are made from the row templates `rdata` (ordinary, own, no-more) as children of `contents`, a
// vertical container that lays them out; each row's RankData gets the texts. While shown, the board takes
// the oldest received line on every frame that finds one, whatever its command. When no reply comes
// (RequestWait), the line `noconn` shows the localised "no connection" until the next request, and any
// button asks again.
//
// The rows scroll inside `window` (a clipping panel holding `contents`): dragged with the pointer held
// over it, or with the wheel, never past the first or the last row; a new list starts at the top.
//
// The client is the application object's (MainData::Handle()->network) unless `net` names one. Without
// either, nothing is sent and the board stays empty. Main thread.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineObject.h"
#include "popups/RankBoard.h"
#include "popups/RankPaging.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class ComponentRegistry;
class Object;
class UiText;
} // namespace engine
class Jnet;
namespace engine {
class UiCanvas;
class UiElement;
} // namespace engine
namespace qz2D {
class qzUiTextRenderer;
}

class RankListView : public engine::Component, public popups::RankRows {
public:
    RankListView();
    ~RankListView() override;

    popups::RankBoard board;             // page_no, isNoMore, the request jsr
    engine::Ref<engine::UiText> bt_type; // caption of the type button
    engine::Ref<engine::UiText> bt_rank; // the my-rank caption
    engine::Ref<engine::UiText> noconn;  // the no-connection line, hidden while not needed
    engine::Ref<engine::Object> contents;
    engine::Ref<engine::UiElement> window;      // the clipping panel the rows scroll in
    static constexpr float kDesignHeight = 480; // the canvas shows this many units from top to bottom
    static constexpr float kWheelStep = 30;     // units per wheel step
    std::vector<engine::Ref<engine::Object>> ranks;
    std::array<std::string, 3> rdata; // template paths: ordinary, own, no-more row
    // Documents set rdata by these.
    void rowTemplate(std::string_view path) { rdata[0] = path; }
    void ownRowTemplate(std::string_view path) { rdata[1] = path; }
    void noMoreRowTemplate(std::string_view path) { rdata[2] = path; }
    engine::Ref<Jnet> net; // none: the application object's

    void Show();
    void OnClick(engine::Object& go);
    // Destroys every row.
    void Clear();
    void AddRank(std::string_view no, std::string_view sco, std::string_view name, std::string_view from,
                 std::string_view note, popups::RankRowType type) override;
    // Game time 0 and "sound/ok".
    void Init();
    // A fresh list: from the first row, rows removed, the request sent.
    void InitSend();

    int page_no() const { return board.paging.page_no; }
    bool isNoMore() const { return board.paging.isNoMore; }

protected:
    void OnCreate() override; // joins the buttons below, installs the text renderer
    void OnEnable() override; // the board opens in its next update, once the screen around it stands
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;

private:
    Jnet* client() const;
    void showNoConnection(bool shown);
    void sendPage(); // the request for page_no, rows kept

    // Moves the rows by `units` (UI units, positive down), kept between the first and the last row.
    void scrollBy(float units);
    void scroll(); // this frame's drag or wheel

    void open(); // font, captions, scale, the first page

    bool opening_ = false;
    bool dragging_ = false;
    float lastY_ = 0;
    std::unique_ptr<qz2D::qzUiTextRenderer> text_;
    engine::Ref<engine::UiCanvas> canvas_; // where text_ is installed
    void CheckRcv(Jnet& client);
};
