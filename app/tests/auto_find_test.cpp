#include <QDir>

#include "app/tests/app_fixture.h"
#include "capture/ui/auto_find_panel.h"
#include "session/session.h"

namespace dirov::app::testing {
namespace {

// The sample mirror: a bright disc (320, 240, 200) with fringes and no obstruction.
class AutoFindTest : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        dialogs.chooseFiles({QDir::cleanPath(
            QStringLiteral(DIROV_TEST_DATA "/../../../samples/mirror_200mm.bmp"))});
        main->LoadImage_Click();
        ASSERT_TRUE(main->workspace().ImageLoaded);
    }
    void trigger(const char* action) { child<QAction>(action)->trigger(); }
};

TEST_F(AutoFindTest, FindApertureSetsTheCircleAsIfClickedAndTraceAllTracesEveryFringe) {
    int changes = 0;
    QObject::connect(&main->session(), &session::Session::marksChanged, [&] { ++changes; });
    click("CmdFindAperture");
    const core::Circle& a = main->workspace().ApertureCircle;
    EXPECT_NEAR(a.CenterX, 320, 2);
    EXPECT_NEAR(a.CenterY, 240, 2);
    EXPECT_NEAR(a.Radius, 200, 2);
    EXPECT_EQ(main->workspace().aperturePointLabels[0].rfind("Point1  X =", 0), 0u);
    EXPECT_TRUE(main->workspace().fringeTracingFrameEnabled);
    EXPECT_EQ(changes, 1);  // one step

    trigger("TraceAll");
    EXPECT_TRUE(dialogs.messages().empty());
    EXPECT_GE(main->workspace().fringes.numberOfFringes(), 2);
    EXPECT_GT(main->workspace().fringes.totalPoints(), 50);
    EXPECT_EQ(changes, 2);

    trigger("AutoStartPoints");  // starting points as if clicked, ready for autotracing
    EXPECT_TRUE(main->workspace().autoTracePlacement);
    EXPECT_EQ(main->workspace().fringes.totalPoints(), 0);
    click("CmdAutoTracing");
    EXPECT_GT(main->workspace().fringes.totalPoints(), 50);
}

TEST_F(AutoFindTest, AFailureShowsAMessageAndChangesNothing) {
    click("CmdFindAperture");
    const core::Workspace before = main->workspace();
    trigger("FindObstruction");  // the sample's centre is lit
    ASSERT_EQ(dialogs.messages().size(), 1u);
    EXPECT_TRUE(dialogs.messages()[0].text.contains(QStringLiteral("obstruction")));
    EXPECT_EQ(main->workspace().ObstructionCircle, before.ObstructionCircle);
    EXPECT_EQ(main->workspace().fringes, before.fringes);
}

}  // namespace
}  // namespace dirov::app::testing
