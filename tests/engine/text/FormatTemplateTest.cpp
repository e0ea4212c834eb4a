/*
 * Checks composite templates: how placeholders are parsed, how arguments of different kinds become
 * text, how errors come back and how long the output may grow. FormatC is handed its culture,
 * while Format takes the current one, which is shared by the whole process. Both return a result
 * that tests as true or false and carries a text or an error. The last test replaces the shared
 * culture and relies on Engine::Reset() to bring pt-BR back.
 */
#include "engine/Engine.h"
#include "engine/text/Text.h"
#include "tests/support/EngineTest.h"

#include <gtest/gtest.h>
#include <optional>

using namespace engine;

namespace {

class FormatTemplate : public mirel::test::EngineTest {};

TEST_F(FormatTemplate, GrammarEscapesAndAlignment) {
    const Culture& br = Culture::PtBR();
    struct Case {
        const char* templ;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"{{0}}", "{0}"},
        {"a}}b{{", "a}b{"},
        {"R$ {0:F2}", "R$ 1,50"},
        {"[{0,6}]", "[   1,5]"},
        {"[{0,-6}]", "[1,5   ]"},
        {"[{0 , 7 :F2}]", "[   1,50]"},
        {"{1}-{0}-{1}", "x-1,5-x"},
        {"[{2,3}]", "[  \xC3\xA7]"}, // alignment counts characters, not bytes
        {"<color=yellow>{1}</color>", "<color=yellow>x</color>"},
        {"", ""},
    };
    for (const auto& c : cases) {
        auto r = FormatC(br, c.templ, 1.5, "x", "\xC3\xA7");
        ASSERT_TRUE(r) << c.templ << ": " << r.error;
        EXPECT_EQ(r.text, c.expected) << c.templ;
    }
}

TEST_F(FormatTemplate, ArgumentKinds) {
    enum class Cor { Azul };
    (void)Cor::Azul;
    std::optional<int> none;
    std::optional<double> some = 2.5;
    // Indexes 6 and 9 are empty optionals and leave nothing between their bars. The F2 on {8}
    // meets a string, which comes out unchanged.
    auto r = FormatC(Culture::PtBR(), "{0}|{1}|{2}|{3}|{4}|{5}|{6}|{7}|{8:F2}|{9}|{10}", true, false,
                     int64_t{-3}, uint32_t{4}, EnumName{"Azul"}, std::string("s"), none, some,
                     std::string_view("v"), std::nullopt, DateTime(2022, 3, 9, 1, 3, 23));
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.text, "True|False|-3|4|Azul|s||2,5|v||09/03/2022 01:03:23");
    EXPECT_EQ(FormatC(Culture::PtBR(), "{0:hh\\:mm\\:ss}", TimeSpan(1, 2, 3, 4)).text, "02:03:04");
    EXPECT_EQ(FormatC(Culture::PtBR(), "{0:dd/MM}", DateTime(2022, 3, 9)).text, "09/03");
    EXPECT_EQ(FormatC(Culture::PtBR(), "{0,4}|", std::nullopt).text, "    |");
}

TEST_F(FormatTemplate, MalformedTemplatesAreErrors) {
    // Spaces may follow the index, as in {0 , 7 :F2} above, but not precede it. {1} is well formed
    // and fails only because one argument is given. In {0}{99999999999} the first item is good,
    // yet the text must stay empty, so no partial output survives an error.
    for (const char* templ : {"{", "}", "a{0", "{0", "{a}", "{0,}", "{0,x}", "{0:F2", "{0:{}", "x}y", "{ 0}",
                              "{0,-}", "{-1}", "{1}", "{0}{99999999999}", "{0,1000000}"}) {
        auto r = FormatC(Culture::PtBR(), templ, 1);
        EXPECT_FALSE(r) << templ;
        EXPECT_FALSE(r.error.empty()) << templ;
        EXPECT_TRUE(r.text.empty()) << templ;
    }
    auto missing = Format("{0} {1}", 1);
    EXPECT_EQ(missing.error, "argument {1} is missing (1 argument given)");
    auto badFormat = Format("{0:Q}", 1.5);
    EXPECT_FALSE(badFormat);
    EXPECT_NE(badFormat.error.find("'Q'"), std::string::npos) << badFormat.error;
    EXPECT_EQ(badFormat.value_or("?"), "?");
    // A bare colon is refused in a TimeSpan pattern; the accepted pattern above escapes each one
    // with a backslash.
    EXPECT_FALSE(Format("{0:hh:mm}", TimeSpan(1, 0, 0)));
    EXPECT_FALSE(Format("{0:'open}", DateTime(2022, 1, 1)));
}

TEST_F(FormatTemplate, OutputIsBounded) {
    // Each width is one below the refused 1000000, but together they ask for 1999998 characters,
    // so the limit also covers the total.
    auto r = Format("{0,999999}{0,999999}", 1);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find("too long"), std::string::npos) << r.error;
    auto ok = Format("{0,999999}", 1);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok.text.size(), 999999u);
}

TEST_F(FormatTemplate, CurrentCultureIsProcessWideAndResets) {
    EXPECT_EQ(Culture::Current().name(), "pt-BR");
    Culture::SetCurrent(Culture::Invariant());
    EXPECT_EQ(Format("{0}", 1.5).text, "1.5");
    EXPECT_EQ(ToString(1.5), "1.5");
    Engine::Reset();
    EXPECT_EQ(Culture::Current().name(), "pt-BR");
    EXPECT_EQ(Format("{0}", 1.5).text, "1,5");
    EXPECT_EQ(Culture::Find("pt-BR"), &Culture::PtBR());
    EXPECT_EQ(Culture::Find("fr-FR"), nullptr);
}

} // namespace
