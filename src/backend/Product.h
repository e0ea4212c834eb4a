#pragma once
// A product that points can buy. The icon is set with the catalogue, never sent or received.
#include "src/backend/JsonReader.h"

#include <string>

namespace Kovalto::Networking {

struct Product {
    int id = 0;
    int price = 0; // points
    std::string description;
    std::string icon; // sprite resource path

    void Read(const JsonObject& o) {
        o.Field("id", id);
        o.Field("price", price);
        o.Field("description", description);
    }
};

} // namespace Kovalto::Networking
