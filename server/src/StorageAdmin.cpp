// StorageAdmin.cpp — picks the back end an operator's command works on.
#include "server/StorageAdmin.h"

#include "server/SqliteStorage.h"

namespace server {

std::unique_ptr<StorageAdmin> openStorageAdmin(const std::filesystem::path& dbFile,
                                               const std::string& postgresUrl) {
    if (!postgresUrl.empty()) {
        throw StorageError("PostgreSQL storage is not built in this version");
    }
    return SqliteStorage::openForAdmin(dbFile);
}

} // namespace server
