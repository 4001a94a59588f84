/*
 * Shows the ranking as a list in a UI canvas and asks the server for one page at a time. Enabling
 * the object only sets a flag; the next Update runs open(), which fills the captions and has
 * InitSend() rewind the paging, drop the old rows and request the first page. After that, each
 * Update scrolls, checks the wait for a reply and, when the client holds data, hands it to the
 * board with this view as the receiver of the rows. The board carries the paging from one request
 * to the next, and disabling the object cancels what is pending.
 */
#include "popups/RankListView.h"

#include "AppData.h"
#include "app/Global.h"
#include "app/MainData.h"
#include "framework/text/qzUiTextRenderer.h"
#include "net/Jnet.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/UiButton.h"
#include "platform/engine/UiCanvas.h"
#include "platform/engine/UiElement.h"
#include "platform/engine/UiText.h"
#include "platform/engine/UiVerticalLayout.h"
#include "platform/engine/World.h"
#include "popups/RankData.h"
#include "popups/RequestWait.h"

#include <algorithm>

RankListView::RankListView() = default;
RankListView::~RankListView() = default;

void RankListView::OnCreate() {
    for (engine::UiButton* button : object().getComponentsInChildren<engine::UiButton>(true))
        button->onClick.add([this](engine::Object& go) { OnClick(go); });
    showNoConnection(false);
    // A renderer is supplied only where the canvas has none. Otherwise canvas_ stays null, so
    // open() leaves the scale alone and scroll() counts one pixel per unit.
    if (auto* canvas = object().getComponentInParent<engine::UiCanvas>(); canvas && !canvas->textRenderer) {
        text_ = std::make_unique<qz2D::qzUiTextRenderer>();
        canvas->textRenderer = text_.get();
        canvas_ = canvas;
    }
}

void RankListView::OnDestroy() {
    // The canvas was given a pointer to what text_ owns, which dies with this view, so it is
    // detached here unless another renderer has taken its place.
    if (canvas_ && canvas_->textRenderer == text_.get())
        canvas_->textRenderer = nullptr;
}

void RankListView::OnEnable() {
    opening_ = true;
}

void RankListView::open() {
    opening_ = false;
    if (MainData* main = MainData::Handle(); main && text_)
        text_->defaultFont().bitmapFont(main->mFont.get());
    if (canvas_) {
        const float h = world().screenSize().y;
        // Scales by height alone: a screen half as high as kDesignHeight gives 0.5, and a height
        // of 0 gives 1.
        canvas_->scaleFactor = h > 0 ? h / kDesignHeight : 1;
    }
    if (bt_type)
        bt_type->setText("Ranking");
    if (MainData* main = MainData::Handle(); main && main->R) {
        popups::setCaption(popups::findBelow(object(), "bt_day"), main->R->day);
        popups::setCaption(popups::findBelow(object(), "bt_month"), main->R->month);
        popups::setCaption(popups::findBelow(object(), "bt_total"), main->R->total);
        popups::setCaption(popups::findBelow(object(), "bt_more"), main->R->more);
        if (bt_rank)
            bt_rank->setText(popups::RankBoard::myRankCaption(*main->R, Global::H().MYRANK));
    }
    InitSend();
}

void RankListView::OnDisable() {
    Clear();
    if (Jnet* c = client())
        board.cancel(*c);
    showNoConnection(false);
}

Jnet* RankListView::client() const {
    // Quietly: the board is made and hidden before the screen's controller makes the application object.
    return popups::detail::clientFor(world(), net);
}

void RankListView::Show() {
    if (isActiveAndEnabled())
        open(); // already shown: from the first row again
    else
        object().setActive(true);
}

void RankListView::InitSend() {
    board.paging.restart();
    Clear();
    sendPage();
}

void RankListView::sendPage() {
    showNoConnection(false);
    if (Jnet* c = client())
        board.send(*c, Global::H(), world().wallSeconds());
}

void RankListView::OnClick(engine::Object& go) {
    const std::string& name = go.name();
    if (name == "bt_exit") {
        if (MainData* main = MainData::Handle())
            main->PlayClip(nullptr, "sound/ok");
        object().setActive(false);
        return;
    }
    const popups::RankBoard::Action action = board.press(name, Global::H());
    if (action == popups::RankBoard::Action::None)
        return;
    // A new list starts with no rows; any other action keeps them, so the next page is appended
    // below.
    if (action == popups::RankBoard::Action::NewList)
        Clear();
    sendPage();
}

void RankListView::Clear() {
    // The list returns to its top, or the next one would open at the old scroll offset.
    if (contents)
        if (auto* e = contents->getComponent<engine::UiElement>())
            e->position.y = 0;
    for (engine::Ref<engine::Object>& row : ranks)
        if (row)
            world().destroyImmediate(*row);
    ranks.clear();
}

void RankListView::AddRank(std::string_view no, std::string_view sco, std::string_view name,
                           std::string_view from, std::string_view note, popups::RankRowType type) {
    engine::Object* row = world().instantiate(rdata[std::size_t(type)]);
    if (!row)
        return;
    if (contents)
        row->transform().setParent(&contents->transform(), false);
    // The closing row takes no texts; RankPaging passes empty ones with it.
    if (type != popups::RankRowType::NoMore)
        if (auto* data = row->getComponent<RankData>())
            data->Set(no, sco, name, from, note);
    ranks.emplace_back(row);
}

void RankListView::Init() {
    if (MainData* main = MainData::Handle()) {
        main->TimeScale = 0;
        main->PlayClip(nullptr, "sound/ok");
    }
}

void RankListView::scrollBy(float units) {
    engine::UiElement* list = contents ? contents->getComponent<engine::UiElement>() : nullptr;
    auto* layout = contents ? contents->getComponent<engine::UiVerticalLayout>() : nullptr;
    if (!list || !layout || !window)
        return;
    // Content of 900 in a window of 600 gives a range of 300, so y stays between -300 and 0;
    // content shorter than the window gives 0 and cannot move.
    const float range = std::max(0.0f, layout->contentHeight() - window->size.y);
    list->position.y = std::clamp(list->position.y + units, -range, 0.0f);
}

void RankListView::scroll() {
    const engine::Input& in = world().input();
    const float perUnit = canvas_ ? canvas_->pixelsPerUnit() : 1;
    // A drag must begin inside the window but goes on when the pointer leaves it, until the button
    // is released.
    if (in.buttonDown(0) && window && window->screenRect().contains(in.pointer())) {
        dragging_ = true;
        lastY_ = in.pointer().y;
    }
    if (dragging_ && in.button(0)) {
        scrollBy((lastY_ - in.pointer().y) / perUnit); // the finger up moves the rows up
        // Moving the reference on makes the next step count only new movement.
        lastY_ = in.pointer().y;
    }
    if (!in.button(0))
        dragging_ = false;
    if (in.wheel() != 0 && window && window->screenRect().contains(in.pointer()))
        scrollBy(in.wheel() * kWheelStep);
}

void RankListView::Update() {
    if (opening_)
        open();
    scroll();
    Jnet* c = client();
    if (!c)
        return;
    if (board.gaveUp(*c, world().wallSeconds()))
        showNoConnection(true);
    if (!c->rcvData.empty())
        CheckRcv(*c);
}

void RankListView::CheckRcv(Jnet& c) {
    const auto got = board.receive(c, *this, Global::H());
    // Only a Page reply brings the player's rank, so the others leave the caption as it is.
    if (got == popups::RankReply::Page && bt_rank)
        if (MainData* main = MainData::Handle(); main && main->R)
            bt_rank->setText(popups::RankBoard::myRankCaption(*main->R, Global::H().MYRANK));
}

void RankListView::showNoConnection(bool shown) {
    if (!noconn)
        return;
    if (shown) {
        MainData* main = MainData::Handle();
        // Chosen at each showing, so it follows the language set at that time; without application
        // data it is English.
        noconn->setText(popups::noConnectionText(main ? main->lang : "English"));
    }
    noconn->object().setActive(shown);
}
