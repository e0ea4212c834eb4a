/*
 * Nested records that fill themselves from a JSON object, key by key. Reading starts at the page,
 * whose list holds the questions, and each question holds its list of answers. A new member stays
 * at its default until Read names its key.
 */
#pragma once
// The backend's FAQ reply: a page of questions, each with its answers. The members that may hold
// anything (the page links of an unpaged reply, deleted_at) are not read.
#include "src/backend/JsonReader.h"

#include <string>
#include <vector>

namespace Kovalto::Screens {

struct AnswerFAQ {
    int id = 0;
    // Kept as text, unlike the numeric id beside it.
    std::string faq_question_id;
    std::string description;
    std::string created_at, updated_at;
    void Read(const Networking::JsonObject& o) {
        o.Field("id", id);
        o.Field("faq_question_id", faq_question_id);
        o.Field("description", description);
        o.Field("created_at", created_at);
        o.Field("updated_at", updated_at);
    }
};

struct QuestionFAQ {
    int id = 0;
    std::string description;
    std::string created_at, updated_at;
    // May be empty; the FAQ panel shows the first entry only, or a blank text when there is none.
    std::vector<AnswerFAQ> faq_answer;
    void Read(const Networking::JsonObject& o) {
        o.Field("id", id);
        o.Field("description", description);
        o.Field("created_at", created_at);
        o.Field("updated_at", updated_at);
        o.Field("faq_answer", faq_answer);
    }
};

struct DataFAQ {
    int current_page = 0;
    std::vector<QuestionFAQ> data;
    std::string first_page_url;
    int from = 0;
    int last_page = 0;
    std::string last_page_url;
    std::string path;
    int per_page = 0;
    int to = 0;
    // Limits how many questions the panel shows: 30 announced with 10 in `data` gives 10, and 0
    // gives none.
    int total = 0;
    void Read(const Networking::JsonObject& o) {
        o.Field("current_page", current_page);
        o.Field("data", data);
        o.Field("first_page_url", first_page_url);
        o.Field("from", from);
        o.Field("last_page", last_page);
        o.Field("last_page_url", last_page_url);
        o.Field("path", path);
        o.Field("per_page", per_page);
        o.Field("to", to);
        o.Field("total", total);
    }
};

} // namespace Kovalto::Screens
