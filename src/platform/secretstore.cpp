#include "platform/secretstore.h"

#include <atomic>

namespace {
std::atomic<SecretStore*> current = nullptr;
} // namespace

SecretStore* SecretStore::installed()
{
    return current.load();
}

void SecretStore::install(SecretStore* store)
{
    current.store(store);
}
