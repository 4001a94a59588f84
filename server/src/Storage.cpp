// Storage.cpp — picks the back end the configuration names.
#include "server/Storage.h"

#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<Storage> openStorage(const std::filesystem::path& dbFile, const std::string& postgresUrl) {
    if (!postgresUrl.empty()) {
        throw StorageError("PostgreSQL storage is not built in this version");
    }
    return SqliteStorage::open(dbFile);
}

} // namespace server
