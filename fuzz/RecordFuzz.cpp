// Database nodes as the records read them: any JSON the tree may hold, and the ledger's own text.
// A node that is not the record raises a JSON error; nothing else may escape, crash or hang.
#include "src/database/Client_Model.h"
#include "src/database/CloudDB.h"
#include "src/database/ExtractPoints.h"
#include "src/database/Player.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace Kovalto::DataBase;

namespace {

// Random bytes rarely form JSON: also build a record-shaped object from them, so the readers see
// their own members with values of every kind.
nlohmann::json Shaped(const uint8_t* data, size_t size) {
    static const char* keys[] = {"fullname",     "device_id",    "id_photo_avatar", "is_active_user",
                                 "mirel_points", "last_level",   "level_stars",     "invited_code",
                                 "created_at",   "data_extract", "point_received",  "date",
                                 "desc",         "star",         "rate_us"};
    nlohmann::json out = nlohmann::json::object();
    nlohmann::json* cur = &out;
    for (size_t i = 0; i + 1 < size; i += 2) {
        std::string key = keys[data[i] % std::size(keys)];
        if (data[i] & 0x80) key = "k" + std::to_string(data[i] & 7);
        switch (data[i + 1] % 8) {
        case 0:
            (*cur)[key] = static_cast<int>(data[i + 1]) - 128;
            break;
        case 1:
            (*cur)[key] = std::string(reinterpret_cast<const char*>(data + i), std::min<size_t>(3, size - i));
            break;
        case 2:
            (*cur)[key] = (data[i + 1] & 16) != 0;
            break;
        case 3:
            (*cur)[key] = nullptr;
            break;
        case 4:
            (*cur)[key] = 1.5 * data[i + 1];
            break;
        case 5:
            (*cur)[key] = nlohmann::json::array({data[i + 1], nullptr});
            break;
        case 6:
            (*cur)[key] = nlohmann::json::object();
            cur = &(*cur)[key];
            break;
        default:
            (*cur)[key] = int64_t(data[i + 1]) << 40;
            break;
        }
    }
    return out;
}

template <class T> void TryRead(const nlohmann::json& j) {
    try {
        T record = j.get<T>();
        nlohmann::json again = record; // what was read can be written
        (void)again.dump();
    } catch (const nlohmann::json::exception&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    for (const nlohmann::json& j : {parsed.is_discarded() ? nlohmann::json() : parsed, Shaped(data, size)}) {
        TryRead<Client_Model>(j);
        TryRead<Player>(j);
        TryRead<ExtractPoints>(j);
        TryRead<LevelStar>(j);
        try {
            ExtractPoints ledger = j.get<ExtractPoints>();
            ExtractPoints back = LedgerJson::Read(LedgerJson::Write(ledger));
            if (back.data_extract.size() != ledger.data_extract.size()) __builtin_trap();
            for (auto& [key, entry] : ledger.data_extract) {
                (void)CloudDB::TypeConverter(key);
                if (entry.date.is_number_integer()) (void)CloudDB::LocalDayOf(entry.date.get<int64_t>());
            }
        } catch (const nlohmann::json::exception&) {
        }
    }
    try {
        (void)LedgerJson::Read(text);
    } catch (const nlohmann::json::exception&) {
    }
    return 0;
}
