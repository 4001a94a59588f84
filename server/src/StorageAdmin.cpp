// StorageAdmin.cpp — picks the back end an operator's command works on.
#include "server/StorageAdmin.h"

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<StorageAdmin> openStorageAdmin(const std::filesystem::path& dbFile,
                                               const std::string& postgresUrl) {
    if (!postgresUrl.empty()) {
        return PostgresStorage::openForAdmin(postgresUrl);
    }
    return SqliteStorage::openForAdmin(dbFile);
}

} // namespace server
