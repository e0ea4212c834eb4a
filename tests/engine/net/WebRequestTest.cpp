/*
 * Runs web requests, a raw TCP read, URI escaping and picture decoding against a local development
 * server and hand-made data. A request is created, optionally given limits, sent, and then
 * finished by running the engine, so its result is read only after isDone. Server trouble,
 * transport trouble and unusable content must end in different WebResult values. The fixture
 * supplies the server, its URLs and a port that refuses connections.
 */
#include "engine/net/ImageDecoder.h"
#include "engine/net/TcpClient.h"
#include "engine/net/Uri.h"
#include "engine/net/WebRequest.h"
#include "tests/support/NetTest.h"

#include <fmt/format.h>

using engine::WebRequest;
using engine::WebResult;

namespace {

class WebRequestTest : public mirel::test::NetTest {
protected:
    // Runs the engine until the request is done or the time is up, and returns it either way. The
    // caller can set limits such as maxBodyBytes on the request before passing it in.
    std::shared_ptr<WebRequest> Fetch(std::shared_ptr<WebRequest> request, double seconds = 10.0) {
        (void)request->SendWebRequest();
        RunUntil([&] { return request->isDone(); }, seconds);
        return request;
    }
};

TEST_F(WebRequestTest, TransportOutcomesMapToStatusValues) {
    server->SetReply("/api/ok", {200, R"({"success":true})"});
    server->SetReply("/api/boom", {500, "oops"});
    // The error text is a fragment to look for; an empty one demands that no error is reported.
    struct Case {
        std::string url;
        WebResult result;
        std::string error;
    } cases[] = {
        {Url("/api/ok"), WebResult::Success, ""},
        {Url("/api/missing"), WebResult::ProtocolError, "HTTP/1.1 404 Not Found"},
        {Url("/api/boom"), WebResult::ProtocolError, "HTTP/1.1 500 Internal Server Error"},
        {fmt::format("http://127.0.0.1:{}/x", ClosedPort()), WebResult::ConnectionError, "Failed to connect"},
        {"file:///etc/passwd", WebResult::ConnectionError, "Protocol"},
    };
    // 404 and 500 are replies from a server that was reached, so they count as protocol errors. A
    // refused port and a scheme that is not allowed give no reply at all and count as connection
    // errors.
    for (auto& c : cases) {
        auto r = Fetch(WebRequest::Get(c.url));
        EXPECT_EQ(r->result(), c.result) << c.url;
        if (c.error.empty()) EXPECT_EQ(r->error(), "") << c.url;
        else EXPECT_NE(r->error().find(c.error), std::string::npos) << c.url << ": " << r->error();
    }
    auto ok = Fetch(WebRequest::Get(Url("/api/ok")));
    EXPECT_EQ(ok->text(), R"({"success":true})");
    EXPECT_EQ(ok->responseCode(), 200);
}

TEST_F(WebRequestTest, ATransferTimesOutOnTheEngineClock) {
    auto r = WebRequest::Get(Url("/test/hang"));
    // The second value is what ends this transfer: still open after 1.9 seconds, finished by 2.1.
    r->timeouts = {1, 2};
    (void)r->SendWebRequest();
    engine::Engine::RunFor(1.9);
    EXPECT_FALSE(r->isDone());
    engine::Engine::RunFor(0.2);
    ASSERT_TRUE(r->isDone());
    EXPECT_EQ(r->result(), WebResult::ConnectionError);
    EXPECT_EQ(r->error(), "Request timeout");
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

// Backends keep connections alive: a slow reply on a reused connection has the whole total time.
class KeptAliveWebRequestTest : public mirel::test::NetTest {
protected:
    mirel::devserver::DevServerOptions ServerOptions() override {
        mirel::devserver::DevServerOptions options;
        options.keepAlive = true;
        return options;
    }
};

TEST_F(KeptAliveWebRequestTest, OnAReusedConnectionOnlyTheTotalTimeoutApplies) {
    server->SetReply("/api/ok", {200, "{}"});
    auto first = WebRequest::Get(Url("/api/ok"));
    (void)first->SendWebRequest();
    // The first request has to finish completely, or its connection would not be free for the next
    // one.
    ASSERT_TRUE(RunUntil([&] { return first->isDone(); }));
    ASSERT_EQ(first->result(), WebResult::Success) << first->error();

    auto slow = WebRequest::Get(Url("/test/hang"));
    slow->timeouts = {0.5, 1.5};
    (void)slow->SendWebRequest();
    // One second is past the first limit of 0.5, yet the request must still be open; at 1.6 the
    // total of 1.5 has run out.
    engine::Engine::RunFor(1);
    EXPECT_FALSE(slow->isDone()) << slow->error();
    engine::Engine::RunFor(0.6);
    ASSERT_TRUE(slow->isDone());
    EXPECT_EQ(slow->error(), "Request timeout");
}

TEST_F(WebRequestTest, ARoutineStoppedMidTransferAbortsIt) {
    // The URL is taken by value, so it lives in the coroutine and not in a temporary of the test.
    // Stopping the routine destroys its local request while the transfer is still open.
    auto routine = [](std::string url) -> engine::Routine {
        auto r = WebRequest::Get(std::move(url));
        co_await r->SendWebRequest();
    };
    auto handle = engine::Routines::StaticHost().StartRoutine(routine(Url("/test/hang")));
    Frames(2);
    EXPECT_EQ(WebRequest::ActiveCount(), 1u);
    handle.Stop();
    Frames(2);
    EXPECT_EQ(WebRequest::ActiveCount(), 0u);
}

TEST_F(WebRequestTest, PicturesDecodeAndBrokenOnesFail) {
    auto good = Fetch(WebRequest::GetTexture(Url("/test/picture.png")));
    ASSERT_EQ(good->result(), WebResult::Success) << good->error();
    ASSERT_TRUE(good->texture());
    EXPECT_EQ(good->texture()->width, 4);
    EXPECT_EQ(good->texture()->height, 2);
    // First pixel red, second green.
    EXPECT_EQ(good->texture()->pixels[0], 255);
    EXPECT_EQ(good->texture()->pixels[1], 0);
    // Pixels take four bytes each, so index 5 is the green value of the second one.
    EXPECT_EQ(good->texture()->pixels[5], 255);

    // A PNG's signature and header chunk take 33 bytes. Cutting at 40 keeps the picture's size
    // readable but loses its pixel data.
    std::string truncated = mirel::devserver::DevServer::SamplePng().substr(0, 40);
    server->SetReply("/broken.png", {200, truncated, "image/png"});
    auto broken = Fetch(WebRequest::GetTexture(Url("/broken.png")));
    EXPECT_EQ(broken->result(), WebResult::DataProcessingError);
    EXPECT_FALSE(broken->texture());
    EXPECT_FALSE(broken->error().empty());
}

TEST_F(WebRequestTest, AnOversizedReplyIsADataProcessingError) {
    server->SetReply("/big", {200, std::string(5000, 'x'), "text/plain"});
    auto r = WebRequest::Get(Url("/big"));
    // The reply has status 200 and 5000 bytes, so it is the limit on the body that makes it fail.
    r->maxBodyBytes = 1000;
    Fetch(r);
    EXPECT_EQ(r->result(), WebResult::DataProcessingError);
}

TEST_F(WebRequestTest, BlockingGetIsBounded) {
    auto ok = WebRequest::GetBlocking(Url("/ip"), 2.0);
    EXPECT_EQ(ok.result, WebResult::Success);
    EXPECT_EQ(ok.body, "127.0.0.1");
    auto hang = WebRequest::GetBlocking(Url("/test/hang"), 0.2);
    EXPECT_EQ(hang.result, WebResult::ConnectionError);
}

TEST_F(WebRequestTest, TcpReadsTheDaytimeLineAndReportsRefusals) {
    auto reply = engine::TcpClient::ReadAll("127.0.0.1", server->daytimePort(), 2.0);
    EXPECT_EQ(reply.outcome, engine::TcpOutcome::Ok) << reply.error;
    EXPECT_NE(reply.text.find("UTC(NIST)"), std::string::npos);
    auto refused = engine::TcpClient::ReadAll("127.0.0.1", ClosedPort(), 2.0);
    EXPECT_EQ(refused.outcome, engine::TcpOutcome::ConnectFailed);
    EXPECT_NE(refused.error.find("refused"), std::string::npos) << refused.error;
}

TEST(UriTest, EscapeDataStringKeepsOnlyUnreservedCharacters) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"abc-._~XYZ019", "abc-._~XYZ019"},
        {"a b&c=d?e#f/g+h%", "a%20b%26c%3Dd%3Fe%23f%2Fg%2Bh%25"},
        {"jo\xC3\xA3o", "jo%C3%A3o"},
        {"", ""},
    };
    for (auto& c : cases) {
        EXPECT_EQ(engine::Uri::EscapeDataString(c.in), c.out);
        EXPECT_EQ(engine::Uri::UnescapeDataString(c.out), c.in);
    }
    // Escapes with wrong or missing digits stay in the text as they are.
    EXPECT_EQ(engine::Uri::UnescapeDataString("%zz%4"), "%zz%4");
}

// A baseline JPEG of one 8 x 8 grey block (value 200): quantisation all 1, one-code Huffman tables.
std::string GreyJpeg() {
    std::string b = "\xFF\xD8";
    // Strings that contain zero bytes are given their length, since a plain literal would end at
    // the first zero.
    b += std::string("\xFF\xDB\x00\x43\x00", 5) + std::string(64, '\x01');
    b += std::string("\xFF\xC0\x00\x0B\x08\x00\x08\x00\x08\x01\x01\x11\x00", 13);
    // Each table has a single code, one bit long and equal to 0, followed by the symbol it stands
    // for.
    for (char tableClass : {'\x00', '\x10'}) {
        b += std::string("\xFF\xC4\x00\x14", 4) + tableClass + '\x01' + std::string(15, '\x00');
        b += tableClass == '\x00' ? '\x0A' : '\x00'; // DC: size 10 (576 = 8 x 72); AC: end of block
    }
    b += std::string("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
    // In bits: 0 selects size 10, 1001000000 is 576, 0 ends the block, and 1111 fills the byte.
    // 576 / 8 = 72, and the level shift of 128 makes it 200.
    b += "\x48\x0F\xFF\xD9";
    return b;
}

TEST(ImageDecoderTest, DecodesJpegToRgba) {
    std::string why;
    auto image = engine::ImageDecoder::Decode(GreyJpeg(), &why);
    ASSERT_TRUE(image) << why;
    EXPECT_EQ(image->width, 8);
    EXPECT_EQ(image->height, 8);
    ASSERT_EQ(image->rgba.size(), 8u * 8 * 4);
    // One step of tolerance allows for rounding in the decoder. JPEG carries no transparency, so
    // alpha must be filled with 255.
    EXPECT_NEAR(image->rgba[0], 200, 1);
    EXPECT_EQ(image->rgba[3], 255);
}

TEST(ImageDecoderTest, RejectsWhatIsNotAPicture) {
    std::string why;
    EXPECT_FALSE(engine::ImageDecoder::Decode("", &why));
    EXPECT_FALSE(engine::ImageDecoder::Decode("GIF89a....", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(engine::ImageDecoder::Decode(mirel::devserver::DevServer::SamplePng()));
}

} // namespace
