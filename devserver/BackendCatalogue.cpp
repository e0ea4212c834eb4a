// What the backend publishes: the offerwall's campaigns and the daily challenges, and the players'
// answers to them. A campaign without postback pays when the player answers it; one with postback
// pays when the partner calls back.
#include "devserver/BackendOperations.h"

#include <fmt/format.h>

namespace mirel::devserver::ops {

namespace {

// A refusal is an ordinary reply with success false and a message for the player, while malformed
// catalogue entries throw BadRequest instead. The handlers that open a transaction return refusals
// before they reach Commit.
Json Refused(const std::string& why) {
    return {{"success", false}, {"error", why}};
}

// The statement must take the id as its one parameter and select the JSON body as its first
// column. No row gives nullopt, which callers turn into a refusal.
std::optional<Json> Entry(Call& call, const char* sql, int64_t id) {
    auto row = call.db.QueryOne(sql, {id});
    if (!row) return std::nullopt;
    return Json::parse(row->Text(0));
}

// Works on its own copy of the entry. Both members must be strings, or get would throw;
// CheckedCampaign ensures that before a campaign is seeded.
Json ExpandCampaign(Json c, const std::string& base) {
    for (auto* key : {"path_img", "link"})
        c[key] = Expand(c[key].get<std::string>(), base);
    return c;
}

// One unpaged page in the shape of the maker's paginated lists.
BackendReply GetFaq(Call& call) {
    Json data = Json::array();
    for (auto& row : call.db.Query("SELECT id, question, answer FROM faq ORDER BY id")) {
        // Question and answer share one table row, so the answer reuses the question's id: as a
        // number in id, and as text in faq_question_id.
        Json answer = {{"id", row.Int(0)},
                       {"faq_question_id", std::to_string(row.Int(0))},
                       {"description", row.Text(2)},
                       {"created_at", "2026-01-05 10:00:00"},
                       {"updated_at", "2026-01-05 10:00:00"},
                       {"deleted_at", nullptr}};
        data.push_back({{"id", row.Int(0)},
                        {"description", row.Text(1)},
                        {"created_at", "2026-01-05 10:00:00"},
                        {"updated_at", "2026-01-05 10:00:00"},
                        {"deleted_at", nullptr},
                        {"faq_answer", Json::array({answer})}});
    }
    // The paging numbers follow from the row count. Three rows give from 1, to 3, total 3, and an
    // empty table gives 0 for all three. per_page is a fixed 15 that cuts nothing: 20 rows would
    // still all come on page 1 of 1.
    int64_t total = static_cast<int64_t>(data.size());
    std::string path = call.baseUrl + "/api/faq";
    return Reply({{"current_page", 1},
                  {"data", data},
                  {"first_page_url", path + "?page=1"},
                  {"from", total ? 1 : 0},
                  {"last_page", 1},
                  {"last_page_url", path + "?page=1"},
                  {"next_page_url", nullptr},
                  {"path", path},
                  {"per_page", 15},
                  {"prev_page_url", nullptr},
                  {"to", total},
                  {"total", total}});
}

BackendReply GetOfferWall(Call& call) {
    // The id is read but not used further: the list is the same for each device and still contains
    // campaigns it has answered.
    call.args.Id("device_id");
    Json campaigns = Json::array();
    for (auto& row : call.db.Query("SELECT body FROM campaigns ORDER BY id"))
        campaigns.push_back(ExpandCampaign(Json::parse(row.Text(0)), call.baseUrl));
    return Reply({{"success", true}, {"campaigns", campaigns}});
}

// Shared by both ways a campaign gets paid. The amount comes from the stored campaign, and the
// booking is labelled by id, such as offerwall_2. Callers run it inside their own transaction,
// next to the write that sets paid to 1.
void PayCampaign(Call& call, const std::string& device, int64_t id, const Json& campaign) {
    Book(call, device, fmt::format("offerwall_{}", id), campaign["description"].get<std::string>(),
         campaign["points"].get<int64_t>());
}

BackendReply SetOfferWallAnswer(Call& call) {
    auto device = call.args.Id("device_id");
    auto id = call.args.Int("campaign_id", 0, 1'000'000'000);
    auto points = call.args.Int("points", 0, 1'000'000'000);
    // Opened before the first read, so that the duplicate check, the answer row and the booking
    // belong to one unit of work.
    Sqlite::Transaction t(call.db);
    auto campaign = Entry(call, "SELECT body FROM campaigns WHERE id = ?1", id);
    if (!campaign) return Reply(Refused("Campanha não encontrada."));
    // The points sent must equal the catalogue's exactly. For a campaign worth 50, both 49 and 51
    // are refused, so a client showing an outdated price gets an error rather than a different
    // payment.
    if ((*campaign)["points"].get<int64_t>() != points)
        return Reply(Refused("Os pontos da campanha não conferem."));
    EnsureDevice(call, device);
    if (call.db.QueryOne("SELECT 1 FROM campaign_answers WHERE device_id = ?1 AND campaign_id = ?2",
                         {device, id}))
        return Reply(Refused("Campanha já respondida."));
    // With postback the row is stored with paid 0 and nothing is booked yet; Postback later finds
    // it and sets paid to 1. Without postback it is stored as paid and booked at once.
    bool postback = (*campaign)["postback"].get<bool>();
    call.db.Run(
        "INSERT INTO campaign_answers(device_id, campaign_id, points, paid, at) VALUES(?1, ?2, ?3, ?4, ?5)",
        {device, id, points, int64_t(postback ? 0 : 1), call.localTime});
    if (!postback) PayCampaign(call, device, id, *campaign);
    t.Commit();
    return Reply({{"success", true}});
}

// The partner's call when a player completed a postback campaign.
BackendReply Postback(Call& call) {
    auto device = call.args.Id("device_id");
    auto id = call.args.Int("campaign_id", 0, 1'000'000'000);
    Sqlite::Transaction t(call.db);
    auto campaign = Entry(call, "SELECT body FROM campaigns WHERE id = ?1", id);
    // An unknown campaign and one without postback get the same refusal. The latter is paid in
    // SetOfferWallAnswer, so letting it through here would open a second way to pay it.
    if (!campaign || !(*campaign)["postback"].get<bool>()) return Reply(Refused("Campanha sem postback."));
    EnsureDevice(call, device);
    // Three cases: no row means the player has not answered yet, paid 0 means the answer awaits
    // this call, and paid 1 means the points were already booked, so a repeated call must not book
    // them again.
    auto answer = call.db.QueryOne(
        "SELECT paid FROM campaign_answers WHERE device_id = ?1 AND campaign_id = ?2", {device, id});
    if (answer && answer->Int(0) == 1) return Reply(Refused("Campanha já creditada."));
    auto points = (*campaign)["points"].get<int64_t>();
    // The partner may call before the player's answer arrives. The insert then creates a paid row,
    // and the later answer is refused as a duplicate. If a row exists, only paid changes; its
    // points and time stay. The ON CONFLICT clause needs a unique key over device_id and
    // campaign_id.
    call.db.Run(
        "INSERT INTO campaign_answers(device_id, campaign_id, points, paid, at) VALUES(?1, ?2, ?3, 1, ?4) "
        "ON CONFLICT(device_id, campaign_id) DO UPDATE SET paid = 1",
        {device, id, points, call.localTime});
    PayCampaign(call, device, id, *campaign);
    t.Commit();
    return Reply({{"success", true}});
}

// The seeded links and challenge urls lead here. Their query parameters are ignored, so each offer
// shows the same page.
BackendReply PartnerPage(Call&) {
    return Page("Parceiro", "Oferta do parceiro.");
}

// Offers the unanswered challenge with the highest order, the later created_at deciding ties.
// Today's date plays no part. With the seeded orders 1, 3 and 2, a new device gets challenge 2,
// then 3, then 1, moving on as each is answered.
BackendReply GetDailyChallenge(Call& call) {
    auto device = call.args.Id("device_id");
    std::optional<Json> best;
    for (auto& row :
         call.db.Query("SELECT id, body FROM challenges WHERE id NOT IN "
                       "(SELECT challenge_id FROM challenge_answers WHERE device_id = ?1) ORDER BY id",
                       {device})) {
        Json c = Json::parse(row.Text(1));
        // created_at is compared as text, which gives time order because CheckedChallenge holds it
        // to a fixed-width form with the year first.
        auto rank = [](const Json& j) {
            return std::make_pair(j["order"].get<int64_t>(), j["created_at"].get<std::string>());
        };
        // Strictly greater, so on a full tie the challenge with the lower id stays, as rows arrive
        // in id order.
        if (!best || rank(c) > rank(*best)) best = c;
    }
    // When nothing is left, the reply keeps the same members with empty values and adds the error.
    if (!best)
        return Reply({{"success", false},
                      {"reference_id", 0},
                      {"title", ""},
                      {"description", ""},
                      {"points", 0},
                      {"url", ""},
                      {"error", "Nenhum desafio disponível."}});
    return Reply({{"success", true},
                  {"reference_id", (*best)["id"]},
                  {"title", (*best)["title"]},
                  {"description", (*best)["description"]},
                  {"points", (*best)["points"]},
                  {"url", Expand((*best)["url"].get<std::string>(), call.baseUrl)}});
}

// A multiplier may raise what an accepted challenge pays, within this factor.
constexpr int64_t kMaxChallengeFactor = 10;

BackendReply SetDailyChallengeAnswer(Call& call) {
    auto device = call.args.Id("device_id");
    auto id = call.args.Int("reference_id", 0, 1'000'000'000);
    auto points = call.args.Int("action_points", 0, 1'000'000'000);
    auto answered = call.args.Int("answered", 0, 1);
    Sqlite::Transaction t(call.db);
    auto challenge = Entry(call, "SELECT body FROM challenges WHERE id = ?1", id);
    if (!challenge) return Reply(Refused("Desafio não encontrado."));
    // The request names the amount, up to the factor times the challenge's own points. A challenge
    // worth 20 accepts 200 and refuses 201. Stored points are at most 1000000, so the product
    // cannot overflow.
    if (points > (*challenge)["points"].get<int64_t>() * kMaxChallengeFactor)
        return Reply(Refused("Os pontos do desafio passam do limite."));
    EnsureDevice(call, device);
    if (call.db.QueryOne("SELECT 1 FROM challenge_answers WHERE device_id = ?1 AND challenge_id = ?2",
                         {device, id}))
        return Reply(Refused("Desafio já respondido."));
    // Stored for answered 0 as well. Either value closes the challenge: GetDailyChallenge stops
    // offering it and a second answer is refused.
    call.db.Run("INSERT INTO challenge_answers(device_id, challenge_id, action_points, answered, at) "
                "VALUES(?1, ?2, ?3, ?4, ?5)",
                {device, id, points, answered, call.localTime});
    if (answered == 1 && points > 0)
        Book(call, device, fmt::format("daily_challenge_{}", id), (*challenge)["title"].get<std::string>(),
             points);
    t.Commit();
    return Reply({{"success", true}});
}

BackendReply GetDailyChallenges(Call& call) {
    Json data = Json::array();
    // Lists the whole catalogue whatever a device has answered. The body already carries its id,
    // because Checked writes it in.
    for (auto& row : call.db.Query("SELECT body FROM challenges ORDER BY id")) {
        Json c = Json::parse(row.Text(0));
        c["url"] = Expand(c["url"].get<std::string>(), call.baseUrl);
        data.push_back(c);
    }
    return Reply({{"success", true}, {"data", data}});
}

// The members of an entry and their JSON kinds, in the order the records list them.
struct Member {
    const char* name;
    Json::value_t kind;
};

// Builds a new entry from the listed members instead of passing the given text on. Each member is
// required, and the first problem found throws BadRequest, with what naming the kind of entry.
Json Checked(int64_t id, const std::string& text, const std::vector<Member>& members, const char* what) {
    // With exceptions switched off, broken JSON yields a discarded value, which the next check
    // turns into a BadRequest.
    Json given = Json::parse(text, nullptr, false);
    if (given.is_discarded() || !given.is_object())
        throw BadRequest(std::string(what) + " wants a JSON object");
    // The id argument wins: an id inside the text is accepted but ignored, so text saying 7 stored
    // under 2 becomes 2.
    Json entry = {{"id", id}};
    for (auto& m : members) {
        auto it = given.find(m.name);
        if (it == given.end()) throw BadRequest(fmt::format("{} lacks \"{}\"", what, m.name));
        // The JSON library parses a plain 50 as number_unsigned, so comparing its type with
        // number_integer would reject it. is_number_integer accepts both kinds.
        bool integer = m.kind == Json::value_t::number_integer;
        bool ok = integer ? it->is_number_integer() : it->type() == m.kind;
        if (!ok) throw BadRequest(fmt::format("{}: \"{}\" has the wrong type", what, m.name));
        if (integer && (it->get<int64_t>() < 0 || it->get<int64_t>() > 1'000'000))
            throw BadRequest(fmt::format("{}: \"{}\" must be between 0 and 1000000", what, m.name));
        entry[m.name] = *it;
    }
    // Refuses members outside the list, so a misspelt name is reported rather than silently
    // dropped.
    for (auto& [k, v] : given.items()) {
        bool known = k == "id";
        for (auto& m : members)
            known = known || k == m.name;
        if (!known) throw BadRequest(fmt::format("{}: unknown member \"{}\"", what, k));
    }
    return entry;
}

} // namespace

Json CheckedCampaign(int64_t id, const std::string& text) {
    using V = Json::value_t;
    return Checked(id, text,
                   {{"title", V::string},
                    {"description", V::string},
                    {"path_img", V::string},
                    {"link", V::string},
                    {"points", V::number_integer},
                    {"postback", V::boolean}},
                   "a campaign");
}

Json CheckedChallenge(int64_t id, const std::string& text) {
    using V = Json::value_t;
    Json c = Checked(id, text,
                     {{"order", V::number_integer},
                      {"url", V::string},
                      {"title", V::string},
                      {"description", V::string},
                      {"points", V::number_integer},
                      {"country", V::string},
                      {"created_at", V::string}},
                     "a challenge");
    auto at = c["created_at"].get<std::string>();
    // The length is tested first, so substr and at[10] stay in range. Adding 0 days serves only to
    // test the date part, an empty result meaning it is not a date.
    if (at.size() != 19 || AddDays(at.substr(0, 10), 0).empty() || at[10] != ' ')
        throw BadRequest("a challenge's created_at is a date and time such as 2026-01-05 10:00:00");
    return c;
}

// Seeds pass through the same checks as other text given to them, so a bad literal throws here.
// $BASE$ is stored as it stands and replaced when a handler replies, which keeps the rows
// independent of the server's address.
void SeedCatalogues(Sqlite& db) {
    const std::pair<int64_t, const char*> campaigns[] = {
        {1, R"({"title":"Aventura Pirata","description":"Instale o jogo e chegue ao nível 5",)"
            R"("path_img":"$BASE$/test/picture.png","link":"$BASE$/api/partner?offer=1&s1=parceiro",)"
            R"("points":50,"postback":false})"},
        {2, R"({"title":"Clube de Ofertas","description":"Faça seu cadastro e confirme o e-mail",)"
            R"("path_img":"$BASE$/test/picture.png","link":"$BASE$/api/partner?offer=2&aff_sub=parceiro",)"
            R"("points":120,"postback":true})"},
    };
    for (auto& [id, body] : campaigns)
        db.Run("INSERT INTO campaigns(id, body) VALUES(?1, ?2)", {id, CheckedCampaign(id, body).dump()});
    const std::pair<int64_t, const char*> challenges[] = {
        {1, R"({"order":1,"url":"$BASE$/api/partner?challenge=1&s1=parceiro","title":"Siga a Mirel",)"
            R"("description":"Siga nosso perfil e ganhe pontos","points":10,"country":"BR",)"
            R"("created_at":"2026-01-05 10:00:00"})"},
        {2,
         R"({"order":3,"url":"$BASE$/api/partner?challenge=2&aff_sub=parceiro","title":"Avalie o jogo",)"
         R"("description":"Dê sua nota na loja","points":20,"country":"BR","created_at":"2026-01-12 10:00:00"})"},
        {3, R"({"order":2,"url":"$BASE$/api/partner?challenge=3","title":"Assista ao trailer",)"
            R"("description":"Veja o trailer da nova temporada","points":15,"country":"BR",)"
            R"("created_at":"2026-01-19 10:00:00"})"},
    };
    for (auto& [id, body] : challenges)
        db.Run("INSERT INTO challenges(id, body) VALUES(?1, ?2)", {id, CheckedChallenge(id, body).dump()});
}

// The handlers above are local to this file, so this table is how requests reach them.
void AddCatalogueOperations(Operations& table) {
    table["/api/offerwall"] = GetOfferWall;
    table["/api/offerwall/answer"] = SetOfferWallAnswer;
    table["/api/offerwall/postback"] = Postback;
    table["/api/partner"] = PartnerPage;
    table["/api/challenge/daily"] = GetDailyChallenge;
    table["/api/challenge/daily/answer"] = SetDailyChallengeAnswer;
    table["/api/challenge/daily/list"] = GetDailyChallenges;
    table["/api/faq"] = GetFaq;
}

void SeedFaq(Sqlite& db) {
    const char* entries[][2] = {
        {"Como ganho pontos?",
         "Cada nível vencido pela primeira vez vale pontos; o check-in e os vídeos também."},
        {"Como troco meus pontos?", "Em Sacar, escolha Pix ou PayPal e o valor que quer receber."},
        {"Quando recebo meu saque?", "Os saques são conferidos e pagos em até 5 dias úteis."},
    };
    // Ids follow the position in the list, from 1 to 3. OR IGNORE leaves a row whose id is already
    // taken as it was, so changed wording does not reach a database seeded earlier, and new
    // entries belong at the end.
    int64_t id = 1;
    for (auto& e : entries)
        db.Run("INSERT OR IGNORE INTO faq(id, question, answer) VALUES(?1, ?2, ?3)",
               {id++, std::string(e[0]), std::string(e[1])});
}

} // namespace mirel::devserver::ops
