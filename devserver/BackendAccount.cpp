// The device's side of the backend: registration and e-mail confirmation, the points account
// (synchronisation, gains, statement, transfers), invite codes and indications, the cash-out and
// product requests, the country report and the lead capture.
#include "devserver/BackendOperations.h"
#include "engine/crypto/Crypto.h"

#include <atomic>
#include <filesystem>
#include <fmt/format.h>
#include <fstream>

namespace mirel::devserver::ops {

namespace {

// Upper bounds for the numbers a client may send; larger values are refused as bad arguments.
constexpr int64_t kMaxPoints = 1'000'000'000;
constexpr int64_t kMaxLevel = 100'000;
// Indications are paid in whole blocks: 10 of them are worth 500 cents. 25 pending ones make two
// blocks, 1000 cents, and 5 stay pending.
constexpr int64_t kIndicationsPerBlock = 10;
constexpr int64_t kCentsPerBlock = 500;

// The body for a well-formed request that the account's state does not allow. Malformed arguments
// are thrown as BadRequest instead.
Json Refused(const std::string& why) {
    return {{"success", false}, {"error", why}};
}

// A device without a row has 0 points, so balance checks need no separate case for it.
int64_t Points(Call& call, const std::string& device) {
    auto row = call.db.QueryOne("SELECT points FROM devices WHERE device_id = ?1", {device});
    return row ? row->Int(0) : 0;
}

// An unknown device gives an empty string, and GenerateInviteCode takes an empty result to mean
// that a code must still be made.
std::string InviteCode(Call& call, const std::string& device) {
    auto row = call.db.QueryOne("SELECT invite_code FROM devices WHERE device_id = ?1", {device});
    return row ? row->Text(0) : "";
}

// Confirmation tokens are stored in this form only; the token itself appears just in the mailed
// link.
std::string Sha256Hex(const std::string& text) {
    return engine::crypto::ToHex(engine::crypto::Sha256(text));
}

// The mail a registration sends, in the outbox format of the sign-in service.
void WriteConfirmationMail(Call& call, const std::string& to, const std::string& link) {
    if (call.options.outboxDir.empty()) return;
    namespace fs = std::filesystem;
    // File system errors end up in this code and are not raised, so a mail that cannot be written
    // does not make the registration fail.
    std::error_code ec;
    fs::create_directories(call.options.outboxDir, ec);
    static std::atomic<int> sequence{0};
    // The padded milliseconds make the names sort by time, and the counter tells mails of the same
    // millisecond apart.
    std::string name = fmt::format("{}/{:013d}-{:04d}-backend-confirm.txt", call.options.outboxDir,
                                   call.NowMs(), ++sequence % 10000);
    std::string text = "To: " + to +
                       "\nSubject: Confirme seu cadastro\n\nOlá,\n\nAbra este link para confirmar o "
                       "e-mail do seu cadastro:\n\n" +
                       link + "\n\nSe você não fez este cadastro, ignore este e-mail.\n";
    {
        // The mail is written under a temporary name and then renamed, so a reader looking for
        // .txt files does not meet a half-written one. The inner block closes the stream before
        // the rename.
        std::ofstream out(name + ".tmp", std::ios::binary | std::ios::trunc);
        out << text;
    }
    fs::rename(name + ".tmp", name, ec);
}

// Creates or replaces the device's registration. Sending the same, already confirmed address again
// keeps it confirmed and mails nothing; a new or unconfirmed address gets a fresh token, which
// overwrites the old hash, so an earlier link stops working.
BackendReply Register(Call& call) {
    auto device = call.args.Id("device_id");
    auto name = call.args.Text("name", 120);
    auto email = call.args.Email("email");
    auto cep = call.args.Text("cep", 16);
    auto birth = call.args.Text("bith_date", 32);
    // OneOf yields the position in the list, so "F" is 0, or false, and "M" is 1.
    auto gender = std::string(call.args.OneOf("gender", {"F", "M"}) ? "M" : "F");
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    auto old = call.db.QueryOne("SELECT email, confirmed FROM registrations WHERE device_id = ?1", {device});
    bool keepConfirmed = old && old->Text(0) == email && old->Int(1) == 1;
    std::string token;
    // 24 bytes become 48 hex digits, well within the 128 characters ConfirmLink accepts.
    if (!keepConfirmed) token = engine::crypto::ToHex(engine::crypto::RandomBytes(24));
    // The update branch leaves registered_at out, so the time of the first registration survives
    // later changes.
    call.db.Run(
        "INSERT INTO registrations(device_id, name, email, cep, bith_date, gender, confirmed, token_hash, "
        "registered_at) VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT(device_id) DO UPDATE SET "
        "name = ?2, email = ?3, cep = ?4, bith_date = ?5, gender = ?6, confirmed = ?7, token_hash = ?8",
        {device, name, email, cep, birth, gender, int64_t(keepConfirmed ? 1 : 0),
         token.empty() ? SqlValue{} : SqlValue{Sha256Hex(token)}, call.NowMs()});
    t.Commit();
    // Sent after the commit, so the link never reaches the outbox before its hash is stored.
    if (!token.empty()) WriteConfirmationMail(call, email, call.baseUrl + "/api/user/confirm?token=" + token);
    return Reply({{"success", true}});
}

// The data field carries the confirmed address on success and a message for the player otherwise.
// It only reads, so asking about an unknown device creates no row.
BackendReply ConfirmEmail(Call& call) {
    auto device = call.args.Id("device_id");
    auto row = call.db.QueryOne("SELECT email, confirmed FROM registrations WHERE device_id = ?1", {device});
    if (!row) return Reply({{"success", false}, {"data", "Dispositivo não cadastrado."}});
    if (row->Int(1) != 1) return Reply({{"success", false}, {"data", "E-mail ainda não confirmado."}});
    return Reply({{"success", true}, {"data", row->Text(0)}});
}

// The link of the confirmation mail, opened in a browser.
BackendReply ConfirmLink(Call& call) {
    auto token = call.args.Text("token", 128);
    Sqlite::Transaction t(call.db);
    // Setting the flag and clearing the hash in one statement makes the link work once. Opened
    // again, it matches no row, changed is 0 and the request is refused.
    int changed =
        call.db.Run("UPDATE registrations SET confirmed = 1, token_hash = NULL WHERE token_hash = ?1",
                    {Sha256Hex(token)});
    t.Commit();
    if (!changed) throw BadRequest("unknown or already used confirmation code");
    return Page("E-mail confirmado", "Seu e-mail foi confirmado. Volte ao jogo para continuar.");
}

// Fixed text that reads no arguments and changes no state.
BackendReply RegisterPage(Call&) {
    return Page("Cadastro", "Complete aqui a última etapa do seu cadastro e volte ao jogo.");
}

// Overwrites the stored values with the reported ones. The points are set, not added, and no
// statement line is written, so the balance need not equal the sum of the statement.
BackendReply Synchronize(Call& call) {
    auto device = call.args.Id("device_id");
    auto level = call.args.Int("last_level", 0, kMaxLevel);
    auto points = call.args.Int("points", 0, kMaxPoints);
    auto invite = call.args.Text("invite_code", 32, true);
    auto latest = call.args.Text("latest_day_reward", 64, true);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    // The device's ledger is the authority for its points: the account mirrors what it reports.
    call.db.Run(
        "UPDATE devices SET last_level = ?2, points = ?3, reported_invite_code = ?4, latest_day_reward = ?5 "
        "WHERE device_id = ?1",
        {device, level, points, invite, latest});
    t.Commit();
    return Reply({{"success", true}});
}

BackendReply VerifyPoints(Call& call) {
    auto device = call.args.Id("device_id");
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    // EnsureDevice guarantees the row, which is why it is used below without a check.
    auto row = call.db.QueryOne("SELECT points, last_level FROM devices WHERE device_id = ?1", {device});
    t.Commit();
    return Reply({{"success", true}, {"points", row->Int(0)}, {"last_level", row->Int(1)}});
}

// Books a gain once per device and type_event, which serves as both key and description. Points
// may be negative to report a loss, as long as the balance does not fall below zero: with 50
// points, -80 is refused and -50 is accepted.
BackendReply Gain(Call& call) {
    auto device = call.args.Id("device_id");
    auto key = call.args.Text("type_event", 100);
    auto points = call.args.Int("points", -1'000'000, 1'000'000);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    // Checked ahead of Book so that a duplicate gets a clear answer; the table's UNIQUE constraint
    // would otherwise surface as a backend failure.
    if (call.db.QueryOne("SELECT 1 FROM statement WHERE device_id = ?1 AND key = ?2", {device, key}))
        return Reply({{"success", false}, {"points", 0}, {"error", "Este ganho já foi registrado."}});
    if (Points(call, device) + points < 0)
        return Reply({{"success", false}, {"points", 0}, {"error", "Saldo de pontos insuficiente."}});
    Book(call, device, key, key, points);
    t.Commit();
    return Reply({{"success", true}, {"points", points}});
}

// Lists the ledger lines in the order they were booked. A device without any gets an empty array,
// not an error.
BackendReply Extract(Call& call) {
    auto device = call.args.Id("device_id");
    Json data = Json::array();
    for (auto& row : call.db.Query(
             "SELECT at, description, points FROM statement WHERE device_id = ?1 ORDER BY id", {device}))
        data.push_back({{"date", row.Text(0)}, {"description", row.Text(1)}, {"points", row.Int(2)}});
    return Reply({{"success", true}, {"data", data}});
}

// Copies the named arguments that were sent into an object and leaves absent ones out. Callers
// validate the required ones first.
Json Details(Call& call, std::initializer_list<const char*> names) {
    Json details = Json::object();
    for (auto* n : names)
        if (call.args.Has(n)) details[n] = call.args.Text(n, 200, true);
    return details;
}

// Stores a request as pending, with the form's fields as JSON. It does not touch the balance or
// the indications; the caller changes those in the same transaction.
void RecordCashout(Call& call, const std::string& device, const char* kind, int64_t points, int64_t cents,
                   std::optional<int64_t> product, const Json& details) {
    call.db.Run("INSERT INTO cashouts(device_id, kind, points, cents, product_id, details, status, at) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, 'pending', ?7)",
                {device, std::string(kind), points, cents, product ? SqlValue{*product} : SqlValue{},
                 details.dump(-1, ' ', false, Json::error_handler_t::replace), call.localTime});
}

// Moves points out of the account. The debit, the cash-out record and the repeat mark are
// committed together, and both refusals return before anything but the device row has been
// written.
BackendReply TransferPoints(Call& call) {
    auto device = call.args.Id("device_id");
    auto level = call.args.Int("last_level", 0, kMaxLevel);
    auto points = call.args.Int("points", 1, kMaxPoints);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    // Tested before the balance, so a second copy of a request that emptied the account is
    // reported as a repeat and not as a lack of points.
    if (IsRepeat(call)) return Reply(Refused("Pedido repetido: esta transferência já foi feita hoje."));
    if (Points(call, device) < points) return Reply(Refused("Saldo de pontos insuficiente."));
    // Booked without a key, because a device may make many transfers.
    Book(call, device, "", "Transferência de pontos", -points);
    // MAX keeps a lower reported level from undoing a higher stored one; Synchronize, in contrast,
    // stores the level as it comes.
    call.db.Run("UPDATE devices SET last_level = MAX(last_level, ?2) WHERE device_id = ?1", {device, level});
    RecordCashout(call, device, "transfer", points, 0, std::nullopt, Details(call, {"last_level"}));
    Remember(call);
    t.Commit();
    return Reply({{"success", true}});
}

// Draws six characters until the code is unused. The caller's transaction should also cover
// storing it, so that the code is still free at that point.
std::string NewInviteCode(Call& call) {
    // 32 symbols, without I, O, 0 and 1, which are easily confused. As 256 is a multiple of 32,
    // the remainder below favours no symbol; a byte of 35 gives index 3, "D".
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    for (;;) {
        auto bytes = engine::crypto::RandomBytes(6);
        std::string code;
        for (auto b : bytes)
            code += alphabet[b % 32];
        if (!call.db.QueryOne("SELECT 1 FROM devices WHERE invite_code = ?1", {code})) return code;
    }
}

// Makes a code on the first call and returns that same one afterwards, so codes already passed on
// keep working.
BackendReply GenerateInviteCode(Call& call) {
    auto device = call.args.Id("device_id");
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    std::string code = InviteCode(call, device);
    if (code.empty()) {
        code = NewInviteCode(call);
        call.db.Run("UPDATE devices SET invite_code = ?2 WHERE device_id = ?1", {device, code});
    }
    t.Commit();
    return Reply({{"success", true}, {"code", code}});
}

// The total counts devices that named this one's code, and exchanged those already paid for.
// Pending is their difference, held at zero if exchanged is ever the larger.
struct Indications {
    int64_t total = 0, exchanged = 0;
    int64_t Pending() const { return std::max<int64_t>(0, total - exchanged); }
};

Indications CountIndications(Call& call, const std::string& device) {
    Indications n;
    auto row = call.db.QueryOne("SELECT invite_code, exchanged_indications FROM devices WHERE device_id = ?1",
                                {device});
    if (!row) return n;
    n.exchanged = row->Int(1);
    // Indications are stored under the inviter's code, not its device id, so a device that has no
    // code yet keeps a total of 0.
    if (!row->IsNull(0))
        n.total =
            call.db.QueryOne("SELECT COUNT(*) FROM devices WHERE indicated_by = ?1", {row->Text(0)})->Int(0);
    return n;
}

// Lists only the cash-outs of kind "pix_indication", oldest first, with the stored cents converted
// by Reais for the client.
Json PixIndicationRequests(Call& call, const std::string& device) {
    Json list = Json::array();
    for (auto& row : call.db.Query("SELECT at, cents, status FROM cashouts WHERE device_id = ?1 AND kind = "
                                   "'pix_indication' ORDER BY id",
                                   {device}))
        list.push_back(
            {{"created_at", row.Text(0)}, {"transferred_money", Reais(row.Int(1))}, {"status", row.Text(2)}});
    return list;
}

BackendReply GetIndications(Call& call) {
    auto device = call.args.Id("device_id");
    auto n = CountIndications(call, device);
    // Integer division drops an incomplete block. With 25 indications and 10 exchanged, 15 are
    // pending, which makes one block and a withdrawal value of 500 cents.
    int64_t blocks = n.Pending() / kIndicationsPerBlock;
    return Reply({{"success", true},
                  {"available_withdrawal", blocks > 0},
                  {"indications", n.total},
                  {"exchanged_indications", n.exchanged},
                  {"withdrawal_value", Reais(blocks * kCentsPerBlock)},
                  {"indications_pix", PixIndicationRequests(call, device)}});
}

// Links a device to the one that invited it, once. The code must belong to another device, and a
// device that is already linked is refused, so one device cannot count for two inviters.
BackendReply SetIndication(Call& call) {
    auto device = call.args.Id("device_id");
    auto by = call.args.Text("indicated_by_code", 32);
    auto own = call.args.Text("invite_code", 32, true);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    auto inviter = call.db.QueryOne("SELECT device_id FROM devices WHERE invite_code = ?1", {by});
    if (!inviter) return Reply(Refused("Código de convite não encontrado."));
    if (inviter->Text(0) == device) return Reply(Refused("Não é possível usar o próprio código de convite."));
    auto me =
        call.db.QueryOne("SELECT indicated_by, invite_code FROM devices WHERE device_id = ?1", {device});
    // An empty indicated_by is the schema's default and means not yet indicated.
    if (!me->Text(0).empty()) return Reply(Refused("Este dispositivo já foi indicado."));
    // The device's own code is compared only when the client sent one and one is stored; otherwise
    // there is nothing to contradict.
    if (!own.empty() && !me->IsNull(1) && me->Text(1) != own)
        return Reply(Refused("O código de convite deste dispositivo não confere."));
    call.db.Run("UPDATE devices SET indicated_by = ?2, indicated_at = ?3 WHERE device_id = ?1",
                {device, by, call.NowMs()});
    t.Commit();
    return Reply({{"success", true}});
}

// Reports how far the device has come with its indication. A Pix request already made takes
// precedence, then the age of the link decides, and a device without a link, or without a row,
// gets "no_invite_code".
BackendReply InsertCodeStatus(Call& call) {
    auto device = call.args.Id("device_id");
    auto me =
        call.db.QueryOne("SELECT indicated_by, indicated_at FROM devices WHERE device_id = ?1", {device});
    Json pix = PixIndicationRequests(call, device);
    // 30 days in milliseconds is 2,592,000,000, too large for a 32-bit int, so the product starts
    // with a long long.
    constexpr int64_t kOldMs = 30LL * 24 * 3600 * 1000;
    std::string status = "no_invite_code";
    if (!pix.empty())
        status = "all_data_sent";
    else if (me && !me->Text(0).empty())
        status = call.NowMs() - me->Int(1) > kOldMs ? "old_indication" : "no_pix_data";
    return Reply({{"success", true}, {"status", status}, {"data", pix}});
}

// Records a PayPal cash-out request if the balance covers it. The argument calls whose results are
// dropped are there for their checks: a bad value throws before the transaction opens, and Details
// collects the values later.
BackendReply FormPayPal(Call& call) {
    auto device = call.args.Id("device_id");
    call.args.Text("name", 120);
    call.args.Email("email_paypal");
    call.args.Email("email");
    call.args.Text("cep", 16);
    call.args.Text("state", 64);
    call.args.Text("phone", 32);
    call.args.Text("country", 64);
    auto points = call.args.Int("points_to_trade", 1, kMaxPoints);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    // Read once, for the check, the refusals and the final reply; each refusal returns the
    // unchanged balance with its reason.
    int64_t balance = Points(call, device);
    auto refuse = [&](const std::string& why) {
        return Reply({{"success", false}, {"points", balance}, {"error", why}});
    };
    if (IsRepeat(call)) return refuse("Pedido repetido: esta troca já foi pedida hoje.");
    if (balance < points) return refuse("Saldo de pontos insuficiente.");
    // The client reports the debit itself right after (its "paypal_transfer_" gain), booked once there.
    RecordCashout(call, device, "paypal", points, 0, std::nullopt,
                  Details(call, {"name", "email_paypal", "email", "cep", "state", "phone", "country"}));
    Remember(call);
    t.Commit();
    return Reply({{"success", true}, {"points", balance - points}});
}

// Follows the same steps as FormPayPal, but books the debit itself, so the balance drops within
// this request.
BackendReply FormPixTradePoints(Call& call) {
    auto device = call.args.Id("device_id");
    call.args.Text("name", 120);
    auto points = call.args.Int("points_to_trade", 1, kMaxPoints);
    call.args.Email("email");
    call.args.OneOf("key_type", kKeyTypes);
    call.args.Text("key", 100);
    call.args.Text("cep", 16);
    call.args.Text("state", 64);
    call.args.Text("phone", 32);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    int64_t balance = Points(call, device);
    auto refuse = [&](const std::string& why) {
        return Reply({{"success", false}, {"points", balance}, {"error", why}});
    };
    if (IsRepeat(call)) return refuse("Pedido repetido: esta troca já foi pedida hoje.");
    if (balance < points) return refuse("Saldo de pontos insuficiente.");
    Book(call, device, "", "Transferência Pix", -points);
    RecordCashout(call, device, "pix_points", points, 0, std::nullopt,
                  Details(call, {"name", "email", "key_type", "key", "cep", "state", "phone"}));
    Remember(call);
    t.Commit();
    return Reply({{"success", true}, {"points", balance - points}});
}

// Pays out indications in money, not points. The amount must be a positive multiple of 500 cents,
// and the indications it uses up are marked as exchanged.
BackendReply FormPixIndication(Call& call) {
    auto device = call.args.Id("device_id");
    call.args.Text("name", 120);
    auto cents = call.args.Cents("money_to_trade");
    call.args.Email("email");
    call.args.OneOf("key_type", kKeyTypes);
    call.args.Text("key", 100);
    call.args.Text("cep", 16);
    call.args.Text("state", 64);
    call.args.Text("phone", 32);
    // Tested before the transaction, since the answer depends on the argument alone. Without it,
    // 700 cents would be recorded in full but use up only one block.
    if (cents <= 0 || cents % kCentsPerBlock != 0)
        throw BadRequest(
            fmt::format("argument money_to_trade must be a multiple of {}", ReaisText(kCentsPerBlock)));
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    if (IsRepeat(call)) return Reply(Refused("Pedido repetido: este Pix já foi pedido hoje."));
    // 1000 cents make two blocks and use up 20 indications.
    int64_t consumed = cents / kCentsPerBlock * kIndicationsPerBlock;
    if (CountIndications(call, device).Pending() < consumed)
        return Reply(Refused("Indicações insuficientes para este valor."));
    // Only the counter grows; the links of the invited devices stay, so the total that
    // GetIndications reports does not shrink.
    call.db.Run("UPDATE devices SET exchanged_indications = exchanged_indications + ?2 WHERE device_id = ?1",
                {device, consumed});
    RecordCashout(call, device, "pix_indication", 0, cents, std::nullopt,
                  Details(call, {"name", "email", "key_type", "key", "cep", "state", "phone"}));
    Remember(call);
    t.Commit();
    return Reply({{"success", true}});
}

// A product counts as exchanged as soon as a request for it is on record, whatever that request's
// status.
BackendReply ProductStatus(Call& call) {
    auto device = call.args.Id("device_id");
    auto product = call.args.Int("product_id", 1, 1'000'000'000);
    bool ordered =
        call.db
            .QueryOne("SELECT 1 FROM cashouts WHERE device_id = ?1 AND kind = 'product' AND product_id = ?2",
                      {device, product})
            .has_value();
    return Reply({{"success", true}, {"status", ordered ? "already_exchanged" : "not_exchanged"}});
}

// Orders a product for points: checks the address form, debits the price and records the request.
// The two optional fields enter the details only if they were sent.
BackendReply ProductForm(Call& call) {
    auto device = call.args.Id("device_id");
    call.args.Text("name", 120);
    call.args.Email("email");
    call.args.Text("phone", 32);
    auto product = call.args.Int("product_id", 1, 1'000'000'000);
    auto price = call.args.Int("price", 1, kMaxPoints);
    call.args.Text("address", 200);
    call.args.Text("number", 20);
    call.args.Text("city", 100);
    call.args.Text("neighborhood", 100);
    call.args.Text("state", 64);
    call.args.Text("cep", 16);
    call.args.Text("reference_point", 200, true);
    call.args.Text("complement", 200, true);
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    int64_t balance = Points(call, device);
    auto refuse = [&](const std::string& why) {
        return Reply({{"success", false}, {"points", balance}, {"error", why}});
    };
    if (IsRepeat(call)) return refuse("Pedido repetido: este produto já foi pedido hoje.");
    if (balance < price) return refuse("Saldo de pontos insuficiente.");
    Book(call, device, "", "Troca por produto", -price);
    // The product id goes into its own column, where ProductStatus looks for it.
    RecordCashout(call, device, "product", price, 0, product,
                  Details(call, {"name", "email", "phone", "address", "number", "city", "neighborhood",
                                 "state", "cep", "reference_point", "complement"}));
    Remember(call);
    t.Commit();
    return Reply({{"success", true}, {"points", balance - price}});
}

BackendReply SetCountry(Call& call) {
    auto device = call.args.Id("device_id");
    auto country = call.args.Text("country", 2);
    // The cast matters because isupper is undefined for negative char values, which bytes outside
    // ASCII can be. Lower-case codes such as "br" are refused, not converted.
    if (country.size() != 2 || !std::isupper(static_cast<unsigned char>(country[0])) ||
        !std::isupper(static_cast<unsigned char>(country[1])))
        throw BadRequest("argument country must be a two-letter country code such as BR");
    Sqlite::Transaction t(call.db);
    EnsureDevice(call, device);
    call.db.Run("UPDATE devices SET country = ?2 WHERE device_id = ?1", {device, country});
    t.Commit();
    return Reply({{"success", true}});
}

// Needs no device and does not look for duplicates, so the same address sent twice gives two rows.
// A single insert needs no explicit transaction.
BackendReply Lead(Call& call) {
    auto email = call.args.Email("email");
    auto name = call.args.Text("name", 120);
    auto gender = call.args.Text("gender", 16, true);
    auto birth = call.args.Text("birth_date", 32, true);
    auto phone = call.args.Text("phone", 32, true);
    call.db.Run(
        "INSERT INTO leads(email, name, gender, birth_date, phone, at) VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
        {email, name, gender, birth, phone, call.localTime});
    return Reply({{"success", true}});
}

} // namespace

// Maps exact paths to the functions above. A path must also pass Backend::Serves, which accepts
// "/api/" as a prefix and "/register" only as a whole; assigning a path twice would replace the
// earlier entry.
void AddAccountOperations(Operations& table) {
    table["/api/user/register"] = Register;
    table["/api/user/confirm-email"] = ConfirmEmail;
    table["/api/user/confirm"] = ConfirmLink;
    table["/register"] = RegisterPage;
    table["/api/user/synchronize"] = Synchronize;
    table["/api/points/verify"] = VerifyPoints;
    table["/api/points/gain"] = Gain;
    table["/api/points/extract"] = Extract;
    table["/api/points/transfer"] = TransferPoints;
    table["/api/invite/code"] = GenerateInviteCode;
    table["/api/invite/indications"] = GetIndications;
    table["/api/invite/indication"] = SetIndication;
    table["/api/invite/status"] = InsertCodeStatus;
    table["/api/cashout/paypal"] = FormPayPal;
    table["/api/cashout/pix/points"] = FormPixTradePoints;
    table["/api/cashout/pix/indication"] = FormPixIndication;
    table["/api/products/status"] = ProductStatus;
    table["/api/products/form"] = ProductForm;
    table["/api/user/country"] = SetCountry;
    table["/api/leads"] = Lead;
}

} // namespace mirel::devserver::ops
