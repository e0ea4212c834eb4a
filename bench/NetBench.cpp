// Request-layer costs on the frame loop: reply parsing, URL building, and a loopback round trip.
#include "devserver/DevServer.h"
#include "engine/Engine.h"
#include "engine/net/WebRequest.h"
#include "src/backend/BackendRecords.h"
#include "src/backend/ServerRequests.h"
#include "src/backend/UrlTemplate.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

using namespace Kovalto::Networking;

namespace {

// Builds a reply with the given number of campaigns. The comma goes before each entry except the
// first, so zero campaigns still gives valid JSON with an empty array. Doubled braces are how fmt
// writes a literal brace. The index fills the id, title, image and link, and points are 100 + i,
// so entry 3 offers 103.
std::string OfferwallReply(int campaigns) {
    std::string body = R"({"success":true,"campaigns":[)";
    for (int i = 0; i < campaigns; ++i) {
        if (i) body += ",";
        body += fmt::format(R"({{"id":{},"title":"Campanha {}","description":"Instale e jogue até o nível 10",)"
                            R"("path_img":"https://cdn.example.com/{}.png","link":"https://go.example.com/?s1={}",)"
                            R"("points":{},"postback":true}})",
                            i, i, i, i, 100 + i);
    }
    return body + "]}";
}

void BM_ParseOfferwallReply(benchmark::State& state) {
    std::string body = OfferwallReply(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto r = ServerRequests::ParseReply<OfferWall>(RequestStatus::Success, body, "");
        benchmark::DoNotOptimize(r);
    }
    // Uses the byte length of the body, in which accented letters take two bytes in UTF-8.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_ParseOfferwallReply)->Arg(10)->Arg(200);

void BM_BuildFormUrl(benchmark::State& state) {
    const std::string templ = "https://api.example.com/v1/products/form?device_id={0}&name={1}&email={2}&phone={3}"
                              "&product_id={4}&price={5}&address={6}&number={7}&city={8}";
    // Nine arguments match placeholders {0} to {8} by position. Several hold spaces, &, +, # or
    // accented letters, so the escaping of reserved characters is part of the cost.
    std::vector<engine::FormatArg> args = {"a1b2c3d4e5f6", "José da Silva & Filhos", "jose+promo@example.com",
                                           "+55 11 91234-5678", 17, 1500, "Rua das Flores, 12 #3", "12",
                                           "São Paulo"};
    for (auto _ : state) benchmark::DoNotOptimize(UrlTemplate::Apply(templ, args));
}
BENCHMARK(BM_BuildFormUrl);

// A full GET through the frame loop against the loopback server: frames until the reply is in.
void BM_LoopbackRoundTrip(benchmark::State& state) {
    engine::Engine::Reset();
    mirel::devserver::DevServer server;
    server.Start();
    server.SetReply("/api/offerwall", {200, OfferwallReply(20)});
    engine::WebRequest::SetPollWaitMs(1);
    // The address is read after Start, once the server is up.
    std::string url = server.BaseUrl() + "/api/offerwall";
    int64_t frames = 0;
    for (auto _ : state) {
        auto r = engine::WebRequest::Get(url);
        (void)r->SendWebRequest();
        // The predicate also counts: while the reply is pending, the comma expression adds one to
        // frames and yields false. Once isDone is true the right side is not evaluated, so the
        // final check adds nothing.
        engine::Engine::RunUntil([&] { return r->isDone() || (++frames, false); }, 60);
        if (r->result() != engine::WebResult::Success) state.SkipWithError(r->error().c_str());
    }
    // kAvgIterations divides the total by the iterations: 300 pending checks over 100 requests
    // show as 3.
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    engine::Engine::Reset();
}
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

} // namespace
