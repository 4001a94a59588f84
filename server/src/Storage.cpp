// Storage.cpp — picks the back end the configuration names; the board by board load for any back end.
#include "server/Storage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

#include <unordered_map>
#include <utility>

namespace server {

void Storage::forEachCurrentBoard(std::int32_t dayKey, std::int32_t monthKey, const BoardVisitor& visit) {
    std::unordered_map<BoardId, std::vector<Entry>, BoardIdHash> boards;
    // Rows of one board mostly come together: look a board up only when it changes.
    BoardId lastId;
    std::vector<Entry>* lastBoard = nullptr;
    forEachCurrentEntry(dayKey, monthKey, [&](BoardId id, Entry entry) {
        if (!lastBoard || !(id == lastId)) {
            lastBoard = &boards[id];
            lastId = std::move(id);
        }
        lastBoard->push_back(std::move(entry));
    });
    for (auto& [id, entries] : boards) {
        visit(id, std::move(entries));
    }
}

std::unique_ptr<Storage> openStorage(const std::filesystem::path& dbFile, const std::string& postgresUrl) {
    if (!postgresUrl.empty()) {
        return PostgresStorage::open(postgresUrl);
    }
    return SqliteStorage::open(dbFile);
}

} // namespace server
