// Storage.cpp — picks the back end the configuration names.
#include "server/Storage.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> openStorage(const std::filesystem::path& dbFile, const std::string& postgresUrl) {
    if (!postgresUrl.empty()) {
        return PostgresStorage::open(postgresUrl);
    }
    return SqliteStorage::open(dbFile);
}

} // namespace server
