/*
 * Fetches the top rows of a ranking board without blocking. makeRankingBoardQuery adds a Jnet
 * component to the owner, and the query's constructor hands it one RRGP request. The caller then
 * repeats poll, which runs received lines through readBoard: nullopt means still waiting, and a
 * default BoardAnswer means no usable reply came.
 */
#include "app/RankingBoardQuery.h"

#include "app/Global.h"
#include "app/MainData.h"
#include "net/Jnet.h"
#include "net/Jstring.h"
#include "net/NumberFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace app {

namespace {

// "name_17" → "name": the server joins the user id to the name.
std::string shownName(std::string nm) {
    // Cuts at the last underscore, so "a_b_17" keeps "a_b".
    const std::size_t tail = nm.rfind('_');
    if (tail != std::string::npos)
        nm.erase(tail);
    return nm;
}

std::optional<services::BoardAnswer> readBoard(const std::string& line) {
    Jstring m(line);
    if (m.getCMD() != "RRGP")
        return std::nullopt;
    services::BoardAnswer answer{true, {}};
    try {
        const std::int32_t rows = m.getParamInt("MAX");
        // The count comes from the reply, so kTopRows caps it; zero or less gives an answer
        // without rows.
        for (std::int32_t i = 0; i < rows && i < std::int32_t(services::kTopRows); ++i) {
            services::BoardRow row;
            row.name = shownName(m.getParamStrDel("NM").value_or(""));
            row.score = m.getParamStrDel("SC").value_or("");
            // NT is not kept, but it is taken along with the rest of its row.
            m.getParamStrDel("NT");
            row.record = m.getParamStrDel("CMT").value_or("");
            answer.rows.push_back(std::move(row));
        }
    } catch (const net::NumberFormatError&) {
        // Answering here, rather than with nullopt, ends the query at once instead of leaving it
        // to wait for the deadline.
        engine::log::warning("leaderboard: unreadable reply");
        return services::BoardAnswer{};
    }
    return answer;
}

class RankingBoardQuery final : public services::BoardQuery {
public:
    RankingBoardQuery(engine::Object& owner, Jnet& client) : world_(owner.world()), client_(&client) {
        deadline_ = world_.wallSeconds() + kWaitSeconds;
        const Global& g = Global::H();
        Jstring m;
        m.setCMD("RRGP");
        m.AddData("GID", g.GID);
        m.AddData("NATION", g.NID);
        m.AddDataInt("TID", g.TID);
        m.AddDataInt("STT", 0);
        m.AddData("VER", g.VER);
        m.AddDataInt("DID", kBoardPeriodAllTime);
        m.AddDataInt("UID", g.UID);
        m.AddDataInt("OID", g.OID);
        m.AddDataInt("MAX", std::int32_t(services::kTopRows));
        client.Send(m);
    }

    std::optional<services::BoardAnswer> poll() override {
        // Must come first, since finish and the lines below use client_ unchecked.
        if (!client_)
            return services::BoardAnswer{};
        // Waiting lines are read before the limits are tested, so a reply that has arrived still
        // counts after the deadline. Lines with another command are skipped.
        while (std::optional<std::string> line = client_->rcvData.takeOldest())
            if (std::optional<services::BoardAnswer> answer = readBoard(*line))
                return finish(std::move(*answer));
        if (client_->tryCount() >= kMaxAttempts || world_.wallSeconds() > deadline_)
            return finish(services::BoardAnswer{});
        return std::nullopt;
    }

private:
    services::BoardAnswer finish(services::BoardAnswer answer) {
        client_->sendData.clear();
        client_->Disconnect();
        return answer;
    }

    engine::World& world_;
    engine::Ref<Jnet> client_;
    double deadline_ = 0;
};

} // namespace

std::unique_ptr<services::BoardQuery> makeRankingBoardQuery(engine::Object& owner, std::string_view) {
    Jnet& client = owner.addComponent<Jnet>();
    // Without MainData or its network data, the client's server is left as it is.
    if (const MainData* main = owner.world().singletons().get<MainData>(); main && main->network)
        client.setServer(main->network->IP, main->network->PORT);
    return std::make_unique<RankingBoardQuery>(owner, client);
}

} // namespace app
