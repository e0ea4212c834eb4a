#pragma once
// Small write and read helpers over database nodes; each returns a task to await.
#include "platform/clouddb/ICloudDatabase.h"
#include "src/database/MyTaskExtensions.h"

#include <map>
#include <optional>
#include <string>

namespace Kovalto::DataBase {

class CloudUtilities {
public:
    // One atomic multi-path update; completes when the database confirms.
    static WriteTask SetMultiplesValues(const platform::DatabaseReference& node,
                                        const std::map<std::string, nlohmann::json>& values) {
        WriteTask t;
        node.UpdateChildren(values, t.Completer());
        return t;
    }
    static WriteTask SetValue(const platform::DatabaseReference& node, const nlohmann::json& value) {
        WriteTask t;
        node.SetValue(value, t.Completer());
        return t;
    }
    // The record as JSON text, set as the node's raw JSON.
    template <class T> static WriteTask SetObject(const platform::DatabaseReference& node, const T& value) {
        WriteTask t;
        node.SetRawJson(nlohmann::json(value).dump(), t.Completer());
        return t;
    }
    static ReadTask GetValue(const platform::DatabaseReference& node) {
        ReadTask t;
        node.GetValue(t.Completer());
        return t;
    }
    // The finished read parsed into T, or defaultValue when the node is missing or did not parse.
    template <class T> static T GetValue(const ReadTask& read, T defaultValue) {
        if (!read.value->isSuccess || !read.value->exists) return defaultValue;
        try {
            return read.value->value.template get<T>();
        } catch (const std::exception&) {
            return defaultValue;
        }
    }
};

} // namespace Kovalto::DataBase
