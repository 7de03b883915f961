// The store file loader: entries or an error, never a secret entry from the file.
#include "data/store/key_value_store.h"

#include "fuzz_support.h"

FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QString error;
    const auto entries = KeyValueStore::entriesOfFile(fuzz::bytes(data, size), &error);
    FUZZ_ASSERT(entries.has_value() == error.isEmpty());
    if (entries) {
        for (auto it = entries->cbegin(); it != entries->cend(); ++it)
            FUZZ_ASSERT(!KeyValueStore::isSecretKey(it.key()));
    }
    return 0;
}
