// The hosted database's rules, each checked through a client against the embedded service and
// through the networked client against the same service over HTTP.
#include "platform/clouddb/DbPath.h"
#include "platform/clouddb/DbTree.h"
#include "platform/clouddb/PushId.h"
#include "tests/support/CloudTest.h"
#include "tests/support/NetworkDb.h"

#include <atomic>
#include <cmath>
#include <limits>

using nlohmann::json;
using platform::DbPath;

namespace {

// Test parameter: each TEST_P below runs once per value, so an expectation has to hold for both
// clients alike.
enum class Client { Embedded, Network };

// Fixture that lets one test body run against either client. For Network it replaces the inherited
// database pointer with a networked client and keeps the server in net. For Embedded net stays
// null, and the helpers below use that null as their switch.
class CloudDbRules : public mirel::test::CloudTest, public ::testing::WithParamInterface<Client> {
protected:
    // The base setup runs first in both modes; the Network branch then overwrites database, so
    // swapping the two steps could lose the networked client.
    void SetUp() override {
        CloudTest::SetUp();
        if (GetParam() != Client::Network) return;
        // Passing the overridden CloudOptions() gives the networked service the same fixed clock
        // as the embedded one. Server and device use separate directories.
        net = std::make_unique<mirel::test::NetworkDb>(TempDir("netserver"), CloudOptions());
        net->service().SetRulesEnabled(false); // these are the tree's rules, not who may write
        database = net->NewClient(TempDir("netdevice"));
    }
    // The order matters: the fixture lets go of its client first, then the base cleans up, and the
    // server that client came from goes last.
    void TearDown() override {
        database.reset();
        CloudTest::TearDown();
        net.reset();
    }
    // Replaces the service clock with a constant, so timestamps can be compared for equality. The
    // lambda captures this, so a service holding these options must not call the clock after the
    // fixture is gone.
    platform::EmbeddedOptions CloudOptions() const override {
        auto o = CloudTest::CloudOptions();
        o.serverClock = [this] { return clockMs; };
        return o;
    }
    // Reads from the service itself rather than through the client, so a test can tell what was
    // stored from what the client reports.
    nlohmann::json ServerGet(const std::string& path) {
        return net ? net->service().ServerGet(path) : cloud().ServerGet(path);
    }
    // Arms a failure on whichever service backs the current client; call it directly before the
    // operation that should fail.
    void FailNextOperation(const std::string& error) {
        if (net)
            net->service().FailNextOperation(error);
        else
            cloud().FailNextOperation(error);
    }
    const int64_t clockMs = 1767268800000; // 2026-01-01T12:00:00Z
    // Null in Embedded mode; set only by SetUp and released by TearDown.
    std::unique_ptr<mirel::test::NetworkDb> net;
};

// The name generator ends each test name in Embedded or Network instead of the parameter's index.
INSTANTIATE_TEST_SUITE_P(Clients, CloudDbRules, ::testing::Values(Client::Embedded, Client::Network),
                         [](const auto& info) {
                             return info.param == Client::Embedded ? "Embedded" : "Network";
                         });

TEST_P(CloudDbRules, PathsAndKeysFollowTheServiceRules) {
    // The two sides of the key length limit: 768 bytes is accepted, 769 is refused.
    std::string longKey(768, 'k'), tooLong(769, 'k');
    std::string deep, tooDeep;
    // Builds a path of 31 segments, the deepest one accepted; tooDeep adds a 32nd. Both start with
    // a slash, which is why the expected normal form is deep.substr(1).
    for (int i = 0; i < 31; ++i)
        deep += "/d";
    tooDeep = deep + "/d";
    // Each path is tried twice, by DbPath::Parse and by a real write. The literal "a\x01" is cut
    // off before "b" because a hex escape would otherwise take the b as another digit.
    struct Case {
        std::string path;
        bool valid;
        std::string normalized;
    } cases[] = {
        {"a/b/c", true, "a/b/c"},
        {"a//b", true, "a/b"},
        {"/a/b/", true, "a/b"},
        {"", true, ""},
        {"ação/ñ/日本", true, "ação/ñ/日本"},
        {"a.b", false, ""},
        {"a$b", false, ""},
        {"a#b", false, ""},
        {"a[b", false, ""},
        {"a]b", false, ""},
        {std::string("a\x01") + "b", false, ""},
        {std::string("a\x1f"), false, ""},
        {std::string("a\x7f"), false, ""},
        {std::string("a\xff"), false, ""},
        {longKey, true, longKey},
        {tooLong, false, ""},
        {deep, true, deep.substr(1)},
        {tooDeep, false, ""},
    };
    // The empty path is valid and names the root, so its write goes to "x" instead; storing 1 at
    // the root would replace everything written by earlier rows.
    for (auto& c : cases) {
        DbPath p;
        std::string error;
        EXPECT_EQ(DbPath::Parse(c.path, p, &error), c.valid) << c.path.substr(0, 40);
        if (c.valid)
            EXPECT_EQ(p.ToString(), c.normalized);
        else
            EXPECT_FALSE(error.empty());
        // The client refuses invalid paths through the callback, never by throwing.
        auto w = SetNow(c.path.empty() ? "x" : c.path, 1);
        EXPECT_EQ(w.isSuccess, c.valid) << c.path.substr(0, 40) << " " << w.error;
    }
    // The read takes the unnormalized spelling too, and finds what the "a//b" and "/a/b/" rows
    // both stored at a/b.
    EXPECT_EQ(GetNow("a//b").value, 1);
}

TEST_P(CloudDbRules, InvalidKeysInsideValuesAreRefused) {
    // The two ".sv" rows cover an unknown placeholder name and a placeholder with a sibling key;
    // neither may be stored as ordinary data.
    struct Case {
        json value;
        bool valid;
    } cases[] = {
        {{{"ok", 1}}, true},
        {{{"bad.key", 1}}, false},
        {{{"nested", {{"a/b", 1}}}}, false},
        {{{"", 1}}, false},
        {{{".sv", "nonsense"}}, false},
        {{{"x", {{".sv", "timestamp"}, {"y", 1}}}}, false},
        {{{"s", std::string("\xbd\xb2")}}, false},                 // not UTF-8
        {{{std::string("k\xc0\xaf"), 1}}, false},                  // overlong form in a key
        {{{"s", std::string(10u * 1024 * 1024 + 1, 'x')}}, false}, // over 10 MB
        {{{"s", "Olá, ação ✓ 😀"}}, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(SetNow("v", c.value).isSuccess, c.valid) << c.value.dump();
    // Nesting deeper than 31 levels below the root is refused too.
    json deep = 1;
    // Wraps the leaf from the inside out in 31 objects. Written at "v", the leaf sits 32 levels
    // below the root and is refused; deep["n"] peels off one layer, giving exactly 31, which is
    // accepted.
    for (int i = 0; i < 31; ++i)
        deep = json{{"n", deep}};
    EXPECT_FALSE(SetNow("v", deep).isSuccess);
    EXPECT_TRUE(SetNow("v", deep["n"]).isSuccess);
}

TEST_P(CloudDbRules, SetReplacesNullDeletesAndEmptyNodesVanish) {
    ASSERT_TRUE(SetNow("a/b/c", 1).isSuccess); // missing parents are created
    EXPECT_EQ(GetNow("a").value, json({{"b", {{"c", 1}}}}));
    ASSERT_TRUE(SetNow("a", {{"x", 2}}).isSuccess); // replaces all children
    EXPECT_EQ(GetNow("a").value, json({{"x", 2}}));
    ASSERT_TRUE(SetNow("a/x/deeper", 3).isSuccess); // a leaf parent becomes an object
    EXPECT_EQ(GetNow("a").value, json({{"x", {{"deeper", 3}}}}));

    struct Case {
        std::string path;
        json value;
        json rootAfter;
    } cases[] = {
        {"p/q/r", nullptr, json()},                             // deleting the only leaf empties the parents
        {"p", json::object(), json()},                          // empty objects are not stored
        {"p", json::array(), json()},                           // nor empty arrays
        {"p", {{"q", json::object()}, {"r", nullptr}}, json()}, // nothing left after dropping empties
    };
    // Every row starts from a tree whose only leaf is p/q/r, so whatever removes that leaf must
    // also remove q, p and the root's content.
    for (auto& c : cases) {
        ASSERT_TRUE(SetNow("", nullptr).isSuccess);
        ASSERT_TRUE(SetNow("p/q/r", 1).isSuccess);
        ASSERT_TRUE(SetNow(c.path, c.value).isSuccess);
        auto r = GetNow("");
        EXPECT_EQ(r.value, c.rootAfter) << c.path << " " << c.value.dump();
        // Absence is checked on both sides: the client reports that the node doesn't exist, and
        // the service returns null.
        EXPECT_FALSE(GetNow("p").exists);
        EXPECT_EQ(ServerGet("p"), json());
    }
    ASSERT_TRUE(SetNow("s/keep", 1).isSuccess);
    ASSERT_TRUE(SetNow("s/gone/x", 1).isSuccess);
    ASSERT_TRUE(SetNow("s/gone/x", nullptr).isSuccess);
    EXPECT_EQ(GetNow("s").value, json({{"keep", 1}})); // only the emptied branch vanished
}

TEST_P(CloudDbRules, NumbersAreDoublesAndWholeOnesReadAsIntegers) {
    // Compared as text, because the JSON library treats 10 and 10.0 as equal values.
    // 9007199254740993 is 2^53 + 1 and rounds to the even neighbour 2^53. 2^64 - 1 rounds to 2^64,
    // which no 64-bit integer holds, so it stays a float in exponent form.
    struct Case {
        json in;
        std::string raw;
    } cases[] = {
        {10.0, "10"},
        {-3.0, "-3"},
        {2.5, "2.5"},
        {int64_t(9007199254740993), "9007199254740992"}, // above 2^53: precision is lost
        {uint64_t(18446744073709551615ull), "1.8446744073709552e+19"},
        {0.1, "0.1"},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(SetNow("n", c.in).isSuccess) << c.in.dump();
        auto r = GetNow("n");
        EXPECT_EQ(r.rawJson, c.raw) << c.in.dump();
        EXPECT_EQ(ServerGet("n").dump(), c.raw);
    }
    // Relies on the table's last row having left 0.1 in "n"; a new row at the end must also be
    // fractional.
    EXPECT_TRUE(GetNow("n").value.is_number_float());
    ASSERT_TRUE(SetNow("n", 10.0).isSuccess);
    EXPECT_TRUE(GetNow("n").value.is_number_integer());
    // JSON has no form for these, and the library prints them as null. Since writing null deletes,
    // letting one through as text could erase the node instead of failing.
    for (double bad :
         {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        auto w = SetNow("n", bad);
        EXPECT_FALSE(w.isSuccess);
        EXPECT_NE(w.error.find("finite"), std::string::npos) << w.error;
    }
    EXPECT_EQ(GetNow("n").value, 10); // refused writes change nothing
}

TEST_P(CloudDbRules, ArraysAreStoredAsObjectsAndConvertedOnRead) {
    // A node reads as an array when all its keys are canonical non-negative integers and the
    // largest is below twice the number of children; gaps become null. Keys 1, 2, 4 pass (4 < 6),
    // as do 0, 3 (3 < 4), but 2, 4 stay an object (4 is not below 4). The rule applies at each
    // level separately, so an array can sit inside an object.
    struct Case {
        json written;
        std::string stored; // tree.json form
        std::string read;   // what a reader gets
    } cases[] = {
        {json::parse("[null,1,2,null,4]"), R"({"1":1,"2":2,"4":4})", "[null,1,2,null,4]"},
        {json::parse(R"({"0":"a","3":"b"})"), R"({"0":"a","3":"b"})", R"(["a",null,null,"b"])"},
        {json::parse(R"({"2":"c","4":"e"})"), R"({"2":"c","4":"e"})", R"({"2":"c","4":"e"})"},
        {json::parse(R"({"0":1,"01":2})"), R"({"0":1,"01":2})", R"({"0":1,"01":2})"}, // not canonical
        {json::parse(R"({"1":1,"-1":2})"), R"({"-1":2,"1":1})", R"({"-1":2,"1":1})"},
        {json::parse(R"([[1,2],{"0":"x"}])"), R"({"0":{"0":1,"1":2},"1":{"0":"x"}})", R"([[1,2],["x"]])"},
        {json::parse(R"({"a":[1,{"0":true,"1":false}]})"), R"({"a":{"0":1,"1":{"0":true,"1":false}}})",
         R"({"a":[1,[true,false]]})"},
        {json::parse("[null,null,null,7]"), R"({"3":7})", R"({"3":7})"}, // max key 3 >= 2 * 1
        // Leaves and keys as the JSON library writes them.
        {json::parse(R"({"q\"b\\ ç😀":-9007199254740991,"u":9007199254740991,"d":0.1,"t":"a\"\n\u0001é"})"),
         R"({"d":0.1,"q\"b\\ ç😀":-9007199254740991,"t":"a\"\n\u0001é","u":9007199254740991})",
         R"({"d":0.1,"q\"b\\ ç😀":-9007199254740991,"t":"a\"\n\u0001é","u":9007199254740991})"},
    };
    for (auto& c : cases) {
        ASSERT_TRUE(SetNow("arr", c.written).isSuccess) << c.written.dump();
        auto r = GetNow("arr");
        EXPECT_EQ(r.rawJson, c.read) << c.written.dump();
        EXPECT_EQ(r.value, json::parse(c.read)) << c.written.dump();
        json stored;
        // Rebuilds the stored form without a client: Normalize returns an empty string on success,
        // and the result is set at the root of a fresh tree. Its exported text shows indexes as
        // plain keys, before any conversion for reading.
        ASSERT_EQ(platform::DbTree::Normalize(c.written, 0, false, stored), "");
        platform::DbTree tree;
        tree.Set(DbPath(), stored);
        EXPECT_EQ(platform::DbTree::ExportText(tree.Root()), c.stored);
    }
}

TEST_P(CloudDbRules, ChildrenReadInTheServiceOrder) {
    ASSERT_TRUE(SetNow("o", json::parse(R"({"b":1,"10":1,"a":1,"9":1,"-2":1,"007":1,"7":1,"2147483648":1,
        "Z":1,"_":1,"~":1,"-":1})"))
                    .isSuccess);
    // Compared as raw text because the JSON library's objects sort their keys themselves, which
    // would hide the order. Keys that fit a signed 32-bit integer come first, by value, with the
    // shorter spelling first on a tie, so 7 precedes 007. The rest follow in byte order, and
    // 2147483648, one past the limit, falls among them between "-" and "Z".
    EXPECT_EQ(GetNow("o").rawJson,
              R"({"-2":1,"7":1,"007":1,"9":1,"10":1,"-":1,"2147483648":1,"Z":1,"_":1,"a":1,"b":1,"~":1})");
    struct Pair {
        std::string a, b;
    } ordered[] = {{"1", "2"},
                   {"2", "10"},
                   {"-5", "0"},
                   {"7", "07"},
                   {"2147483647", "a"},
                   {"-2147483648", "-1"},
                   {"2147483648", "3000000000"},
                   {"A", "a"},
                   {"a", "é"}};
    platform::DbKeyOrder less;
    // Both directions are checked, since a comparator that returned true both ways would break
    // sorted containers. "-2147483648" before "-1" holds only by number; as text it would be
    // reversed.
    for (auto& p : ordered) {
        EXPECT_TRUE(less(p.a, p.b)) << p.a << " < " << p.b;
        EXPECT_FALSE(less(p.b, p.a)) << p.a << " < " << p.b;
    }
}

TEST_P(CloudDbRules, MultiPathUpdatesApplyAtOnceOrNotAtAll) {
    ASSERT_TRUE(SetNow("u", {{"keep", 1}, {"a", {{"x", 1}, {"y", 1}}}, {"gone", 1}}).isSuccess);
    // Keys are paths relative to "u". Setting a/x leaves its sibling a/y alone, b/c creates its
    // parent, and null deletes.
    auto w = UpdateNow("u", {{"a/x", 2}, {"b/c", 3}, {"gone", nullptr}});
    ASSERT_TRUE(w.isSuccess) << w.error;
    EXPECT_EQ(GetNow("u").value, json({{"keep", 1}, {"a", {{"x", 2}, {"y", 1}}}, {"b", {{"c", 3}}}}));

    // Paths overlap when one is an ancestor of another, since the result would depend on the order
    // applied. The last two rows pair a valid entry with a bad one; the unchanged tree checked
    // after the loop shows that "ok" was not written either.
    struct Case {
        std::map<std::string, json> values;
        std::string errorPart;
    } refused[] = {
        {{{"a", 1}, {"a/x", 2}}, "overlap"},
        {{{"b/c", 1}, {"b", 2}}, "overlap"},
        {{{"ok", 1}, {"bad.key", 2}}, "Invalid"},
        {{{"ok", 1}, {"n", std::nan("")}}, "finite"},
    };
    for (auto& c : refused) {
        auto r = UpdateNow("u", c.values);
        EXPECT_FALSE(r.isSuccess);
        EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << r.error;
    }
    EXPECT_EQ(GetNow("u").value, json({{"keep", 1}, {"a", {{"x", 2}, {"y", 1}}}, {"b", {{"c", 3}}}}));

    // A server-side failure leaves every path as it was, locally as well.
    FailNextOperation("Permission denied");
    auto failed = UpdateNow("u", {{"keep", 9}, {"a/y", 9}});
    EXPECT_FALSE(failed.isSuccess);
    EXPECT_EQ(failed.error, "Permission denied");
    EXPECT_EQ(GetNow("u").value, json({{"keep", 1}, {"a", {{"x", 2}, {"y", 1}}}, {"b", {{"c", 3}}}}));

    // Unlike a set with an empty object, which removes the node, an empty update touches nothing.
    EXPECT_TRUE(UpdateNow("u", {}).isSuccess); // empty: success, nothing changes
    EXPECT_EQ(ServerGet("u/keep"), 1);
}

TEST_P(CloudDbRules, ServerValuesResolveWithTheServiceClock) {
    // The client sends a placeholder object rather than a time; the service swaps in its own clock
    // value when it applies the write.
    auto ts = platform::ICloudDatabase::ServerTimestamp();
    EXPECT_EQ(ts, json({{".sv", "timestamp"}}));
    EXPECT_EQ(platform::ICloudDatabase::Increment(2), json({{".sv", {{"increment", 2}}}}));
    ASSERT_TRUE(UpdateNow("rec", {{"created_at", ts}, {"updated_at", ts}}).isSuccess);
    EXPECT_EQ(ServerGet("rec/created_at"), clockMs);
    EXPECT_EQ(GetNow("rec/updated_at").value, clockMs);

    // The last row lands on 2^63, one beyond the largest signed 64-bit integer, so it reads back
    // as a float rather than wrapping to a negative number.
    struct Case {
        json before;
        json by;
        std::string after;
    } cases[] = {
        {nullptr, 5, "5"},    // missing node: n
        {"text", 5, "5"},     // not a number: n
        {{{"x", 1}}, 5, "5"}, // an object: n
        {10, 5, "15"},        // int + int stays integer
        {10, -15, "-5"},
        {1.5, 2, "3.5"},
        {2.5, 0.5, "3"}, // whole results read as integers
        {int64_t(9223372036854775807), 1, "9.223372036854776e+18"},
    };
    for (auto& c : cases) {
        // Resets the node first, so the previous row's sum can't leak into this one; a null here
        // deletes it.
        ASSERT_TRUE(SetNow("inc", c.before).isSuccess);
        ASSERT_TRUE(SetNow("inc", platform::ICloudDatabase::Increment(c.by)).isSuccess);
        EXPECT_EQ(GetNow("inc").rawJson, c.after) << c.before.dump() << " + " << c.by.dump();
    }
    // Increments inside an update and nested in a value resolve per node.
    ASSERT_TRUE(SetNow("cnt", {{"a", 1}, {"b", 2}}).isSuccess);
    // Brings a from 1 to 2. The set that follows replaces the whole of "cnt", yet its increments
    // still build on the old children, giving 3 and 3; resolved against an already cleared node
    // they would both give 1.
    ASSERT_TRUE(UpdateNow("cnt", {{"a", platform::ICloudDatabase::Increment(1)}}).isSuccess);
    ASSERT_TRUE(SetNow("cnt", {{"a", platform::ICloudDatabase::Increment(1)},
                               {"b", platform::ICloudDatabase::Increment(1)}})
                    .isSuccess);
    EXPECT_EQ(ServerGet("cnt"), json({{"a", 3}, {"b", 3}}));
}

TEST_P(CloudDbRules, PushKeysAreOrderedTimeKeys) {
    const std::string alphabet = platform::PushId::kAlphabet;
    uint32_t fixed = 63;
    // The random source is a stub that reads fixed by reference, so changing the variable steers
    // later keys. 63 is the highest digit and gives "z" throughout.
    platform::PushId gen([&](uint32_t) { return fixed; });
    std::string a = gen.Next(0);
    // A key is 8 base-64 digits of milliseconds followed by 12 random ones; time 0 is all "-", the
    // lowest digit.
    EXPECT_EQ(a, "--------zzzzzzzzzzzz");
    std::string b = gen.Next(0); // same millisecond: random part + 1, carried
    EXPECT_GT(b, a);
    EXPECT_EQ(b.substr(0, 8), "-------0"); // the random part ran out: next millisecond
    fixed = 5;
    std::string c = gen.Next(1767268800000);
    std::string d = gen.Next(1767268800000);
    // With every random digit at 5 there is room to count up, so the second key in the same
    // millisecond changes only its last digit, from 5 to 6.
    EXPECT_EQ(c.substr(8), std::string(12, alphabet[5]));
    EXPECT_EQ(d.substr(8), std::string(11, alphabet[5]) + alphabet[6]);
    int64_t t = 0;
    // Decodes the time part, most significant digit first, to show that the full millisecond value
    // survives.
    for (int i = 0; i < 8; ++i)
        t = t * 64 + int64_t(alphabet.find(c[i]));
    EXPECT_EQ(t, 1767268800000);

    std::string last;
    // Keys made in a tight loop can share a millisecond, so strict growth depends on the increment
    // as well as on the clock. last starts empty, which any first key exceeds.
    for (int i = 0; i < 500; ++i) {
        std::string key = db()->Push("list");
        ASSERT_EQ(key.size(), 20u);
        for (char ch : key)
            ASSERT_NE(alphabet.find(ch), std::string::npos);
        ASSERT_GT(key, last);
        ASSERT_TRUE(DbPath::IsValidKey(key));
        last = key;
    }
    // A push through a reference appends the new key to the parent's path, which carries no
    // leading slash.
    auto ref = db()->Root().Child("list").Push();
    EXPECT_EQ(ref.Path().substr(0, 5), "list/");
    EXPECT_EQ(ref.Key().size(), 20u);
}

} // namespace
