// The embedded services' own files, damaged in any way (journal, snapshot state, accounts, a
// device's write queue): opening them never crashes; it loads what it can read or fails with an error.
#include "platform/EmbeddedServices.h"
#include "platform/auth/AuthServer.h"
#include "platform/clouddb/CloudDbServer.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <xxhash.h>

// Writes the input into one storage file of the embedded services and then opens the service that
// reads it. Each run starts from emptied directories, and the first byte chooses between journal,
// state, accounts and device queue. A database or account store that refuses to open must give an
// error text, and a database that opens must also take a write and flush it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The process id keeps fuzzers running side by side from deleting each other's files.
    static const std::string dir =
        (std::filesystem::temp_directory_path() / ("mirel-clouddb-files-fuzz-" + std::to_string(::getpid())))
            .string();
    // Runs at normal exit, before dir is destroyed, since it was constructed later. After an abort
    // it does not run and the files stay. The error_code overload reports failures without
    // throwing from the destructor.
    static struct Cleanup {
        ~Cleanup() {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    } cleanup;
    std::filesystem::create_directories(dir + "/clouddb");
    std::filesystem::create_directories(dir + "/auth");
    // Files left by the previous input would otherwise be loaded with this one.
    for (const char* sub : {"/clouddb", "/auth"})
        for (auto& f : std::filesystem::directory_iterator(dir + sub))
            std::filesystem::remove_all(f.path());
    std::filesystem::remove_all(dir + "/device");
    std::filesystem::remove_all(dir + "/server");
    std::string bytes(reinterpret_cast<const char*>(data), size);
    // The first byte picks the file; a valid record first makes the journal path go deeper.
    int which = size ? data[0] % 3 : 0;
    // This overrides the choice above: 7 gives 1 by the first rule but ends as 3, while 8 stays at
    // 2.
    if (size && data[0] % 8 == 7) which = 3; // the whole services: slower, so one input in eight
    std::string rest = size ? bytes.substr(1) : "";
    platform::EmbeddedOptions options;
    options.durability = platform::Durability::Flush;
    std::string error;
    if (which == 0) {
        std::string record = "{\"s\":1,\"w\":[[\"a\",1]]}";
        char hash[16];
        // The checksum covers the record alone, without the space or newline written around it.
        // Eight hex digits and the terminator fit the buffer.
        std::snprintf(hash, sizeof hash, "%08x", XXH32(record.data(), record.size(), 0));
        std::ofstream(dir + "/clouddb/journal.log", std::ios::binary) << hash << ' ' << record << '\n'
                                                                      << rest;
    } else if (which == 1) {
        std::ofstream(dir + "/clouddb/state.json", std::ios::binary) << rest;
        std::ofstream(dir + "/clouddb/tree.json", std::ios::binary) << "{\"a\":1}";
    } else if (which == 2) {
        std::ofstream(dir + "/auth/users.json", std::ios::binary) << rest;
    } else {
        std::filesystem::create_directories(dir + "/device/clouddb");
        std::ofstream(dir + "/device/clouddb/queue.log", std::ios::binary) << rest;
        auto opened = platform::EmbeddedServices::Open(dir + "/server", dir + "/device", options);
        // Stricter than the other cases: the services must open whatever bytes the queue holds.
        if (!opened) std::abort();
        for (int i = 0; i < 3; ++i)
            opened.services->Pump();
        opened.services->Close();
        return 0;
    }
    if (which < 2) {
        auto server = platform::CloudDbServer::Open(dir + "/clouddb", options, error);
        if (!server && error.empty()) std::abort();
        if (server) {
            std::vector<platform::DbWriteEntry> w{{platform::DbPath(), nlohmann::json{{"b", 2}}}};
            if (!server->Apply(w, nullptr, &error) || !server->Flush(&error)) std::abort();
        }
    } else {
        auto auth = platform::AuthServer::Open(dir, options, error);
        if (!auth && error.empty()) std::abort();
    }
    return 0;
}
