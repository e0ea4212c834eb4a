/*
 * Checks a table that clones rows from templates, a countdown timer with its text formats, and
 * conversions between dates and millisecond stamps. The fixture builds a table by hand, with its
 * objects linked the way a scene would have them. It also points the network clock at an address
 * where nothing answers, so the timer tests run on the device clock. Time is advanced with RunFor
 * or Frames, after which the tests read the text, the events and the log.
 */
#include "engine/GameObject.h"
#include "engine/WallClock.h"
#include "engine/text/Text.h"
#include "engine/ui/Text.h"
#include "src/backend/NetworkSettings.h"
#include "src/backend/ServerTime.h"
#include "src/core/MirelUtility.h"
#include "src/core/Table.h"
#include "src/core/Timer.h"
#include "tests/support/EngineTest.h"

using namespace engine;
using Kovalto::Row;
using Kovalto::Table;

namespace {

class WidgetsTest : public mirel::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The network clock falls back to the device clock at once: nothing listens there.
        Kovalto::Networking::NetworkSettings settings;
        settings.timeServerHost = "127.0.0.1";
        settings.timeServerPort = 1;
        Kovalto::Networking::NetworkSettings::SetInstance(settings);
    }

    // A table with `templates` row templates, each with one text "Label" whose text names the
    // template, a separator line, and one footer row.
    Table* MakeTable(int templates) {
        auto* root = GameObject::Create("Table");
        auto* content = GameObject::Create("Content", root);
        auto* table = root->AddComponent<Table>();
        table->content = content;
        for (int i = 0; i < templates; ++i) {
            auto* t = GameObject::Create("Template" + std::to_string(i), content);
            auto* row = t->AddComponent<Row>();
            auto* label = GameObject::Create("Label", t)->AddComponent<Text>();
            label->text = "t" + std::to_string(i);
            row->texts.push_back(label);
            row->line = GameObject::Create("Line", t);
            table->templateRows.push_back(row);
        }
        auto* footer = GameObject::Create("Footer", content)->AddComponent<Row>();
        table->lastRows.push_back(footer);
        // Called by hand after the templates and the footer are in place, so that Awake works on
        // the complete lists.
        table->Awake();
        return table;
    }
};

} // namespace

TEST_F(WidgetsTest, TableRotatesTemplatesAndKeepsTheFooterLast) {
    auto* table = MakeTable(3);
    std::vector<std::string> used;
    // The rotation starts at the second template: four rows over three templates use 1, 2, 0 and
    // 1.
    for (int i = 0; i < 4; ++i) used.push_back(table->AddRow()->GetText(0)->text);
    EXPECT_EQ(used, (std::vector<std::string>{"t1", "t2", "t0", "t1"}));
    auto* content = table->content.get();
    // The footer existed before these rows were added, so it is last only if adding a row keeps it
    // behind the new one.
    EXPECT_EQ(content->GetChild(content->childCount() - 1)->name, "Footer");
    EXPECT_FALSE(table->GetRow(0)->line->activeSelf()); // the only row had no separator
    EXPECT_TRUE(table->GetRow(1)->line->activeSelf());
    // A bad text index throws, whereas a bad index given to RemoveRow is ignored.
    EXPECT_THROW(table->GetRow(0)->GetText(3), std::out_of_range);

    table->RemoveAll();
    Frames(1);
    EXPECT_EQ(table->RowCount(), 0);
    // The last row added before the removal used t1, so t2 follows; emptying the table does not
    // restart the rotation.
    EXPECT_EQ(table->AddRow()->GetText(0)->text, "t2"); // rotation goes on
}

TEST_F(WidgetsTest, RemovingTheFirstOfTwoRowsHidesTheSeparatorOfTheOther) {
    auto* table = MakeTable(2);
    table->AddRow();
    auto* second = table->AddRow();
    EXPECT_TRUE(second->line->activeSelf());
    // The second row becomes the first one here, and a first row shows no separator, so the line
    // that was visible has to be hidden.
    table->RemoveRow(0);
    EXPECT_EQ(table->RowCount(), 1);
    EXPECT_FALSE(second->line->activeSelf());
    table->RemoveRow(5); // out of range: nothing
    EXPECT_EQ(table->RowCount(), 1);
}

TEST_F(WidgetsTest, TimerTextFormats) {
    // One second is added before formatting: 5.5 becomes 6.5 and shows 06, and 8.4 becomes 9.4 and
    // shows 09. With "ss s", 8.6 becomes 9.6 and shows 10, so that format rounds and does not cut
    // off the fraction.
    struct Case {
        float t;
        const char* format;
        const char* text;
    } cases[] = {
        {62 * 60 + 5.2f, "mm:ss", "62:06"}, // one second added, minutes not wrapped
        {5.5f, "HH:mm:ss", "00:00:06"},
        {3 * 3600 + 59 * 60 + 58.0f, "HH:mm:ss", "03:59:59"},
        {3 * 3600 + 120.0f, "HH:mm", "03:02"},
        {8.4f, "ss", "09"},
        {8.6f, "ss s", "10 s"},
    };
    for (auto& c : cases) EXPECT_EQ(Kovalto::Timer::FormatTime(c.t, c.format), c.text) << c.format << " " << c.t;
}

TEST_F(WidgetsTest, TimerCountsDownAndFinishesOneFrameAfterThePeriod) {
    auto* obj = GameObject::Create("Timer");
    auto* text = obj->AddComponent<Text>();
    auto* timer = obj->AddComponent<Kovalto::Timer>();
    timer->timeText = text;
    int finished = 0;
    timer->timeIsFinished.AddListener([&] { ++finished; });
    timer->StartTimer(10, "HH:mm:ss", Kovalto::TypeTimer::Decreasing);
    RunFor(4.5);
    // After 4.5 s of 10, 5.5 s remain, and the added second makes the text read 6.
    EXPECT_EQ(text->text, "00:00:06");
    // This brings the total to 10.5 s, just past the period, and the event must have fired only
    // once.
    RunFor(6.0);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(timer->timerIsRunning());
    EXPECT_TRUE(log.Contains("Time has run out!"));

    // A period that ended while the app was closed finishes on the next frame without a value.
    text->text = "";
    // The start lies 120 s back and the period is 60 s, so it ended a minute ago. The text was
    // emptied first to show that no value is written on this path.
    timer->StartTimer(60, Kovalto::Networking::ServerTime::GetDateTimeNow().AddSeconds(-120), "mm:ss",
                      Kovalto::TypeTimer::Decreasing);
    Frames(1);
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(text->text, "");
}

TEST_F(WidgetsTest, TimestampsConvertFromAndToMilliseconds) {
    WallClock::SetZone("America/Sao_Paulo");
    // Stamp 0 is midnight UTC on 1 January 1970, which at three hours behind UTC is 21:00 on the
    // day before.
    auto local = Kovalto::MirelUtility::TimestampToDateTime(0.0);
    EXPECT_EQ(local.ToString("yyyy-MM-dd HH:mm", Culture::Invariant()), "1969-12-31 21:00");
    // The date is used as it stands, with no zone offset: one day is 24 * 3600 * 1000 = 86400000
    // ms.
    EXPECT_DOUBLE_EQ(Kovalto::MirelUtility::DateTimeToTimestamp(DateTime(1970, 1, 2)), 86400000.0);
    // Numbers are accepted both as JSON strings and as JSON numbers.
    EXPECT_DOUBLE_EQ(Kovalto::MirelUtility::ConvertToDouble(nlohmann::json("1700000000000")), 1.7e12);
    EXPECT_DOUBLE_EQ(Kovalto::MirelUtility::ConvertToDouble(nlohmann::json(42)), 42.0);
}
