/*
 * Checks the panel's logic without opening a window: where a press lands, what a key answers, how
 * large the panel is and which texts it shows. Positions are in logical units on a panel of 500 by
 * 326, which panelScale turns into pixels. Presses and keys leave their answer in a PanelRecord as
 * result and done.
 */
#include "update/update_panel_model.h"

#include <gtest/gtest.h>

namespace {

using namespace NimbraUpdateShield;

// A fresh record already holds kPanelCancel, so done, not result, tells an answered Cancel from a
// press that did nothing. The title bar can be dragged down to y 43 and no longer at 44.
TEST(UpdatePanelInput, PressesAnswerByPlace) {
    struct Case {
        float x;
        float y;
        PanelPress press;
        int32_t result;
    } cases[] = {
        {21, 271, PanelPress::answered, kPanelYes},
        {232, 306, PanelPress::answered, kPanelYes},
        {300, 290, PanelPress::answered, kPanelNo},
        {480, 270, PanelPress::answered, kPanelCancel},
        {470, 20, PanelPress::answered, kPanelCancel},  // the close box
        {381, 290, PanelPress::nothing, kPanelCancel},  // between buttons 1 and 2
        {10, 290, PanelPress::nothing, kPanelCancel},
        {200, 43, PanelPress::dragTitle, kPanelCancel},
        {200, 44, PanelPress::nothing, kPanelCancel},
        {200, 200, PanelPress::nothing, kPanelCancel},
    };
    for (const Case& c : cases) {
        PanelRecord panel;
        EXPECT_EQ(pressPanel(panel, c.x, c.y), c.press) << c.x << ", " << c.y;
        EXPECT_EQ(panel.result, c.result) << c.x << ", " << c.y;
        EXPECT_EQ(panel.done, c.press == PanelPress::answered);
    }
    EXPECT_EQ(panelHoverAt(470, 20), 3);
    // Still within the title bar's height but below the close box, so nothing is hovered.
    EXPECT_EQ(panelHoverAt(470, 35), -1);
    EXPECT_EQ(panelHoverAt(244, 270), 1);
}

TEST(UpdatePanelInput, EnterAnswersYesEvenOverClose) {
    PanelRecord panel;
    // Index 2 is the CLOSE button; Enter must not take its answer from the hover.
    panel.hover = 2;
    EXPECT_FALSE(panelKey(panel, 'A'));
    EXPECT_FALSE(panel.done);
    EXPECT_TRUE(panelKey(panel, 0x0D));
    EXPECT_EQ(panel.result, kPanelYes);
    PanelRecord escaped;
    EXPECT_TRUE(panelKey(escaped, 0x1B));
    EXPECT_EQ(escaped.result, kPanelCancel);
    PanelRecord closed;
    dismissPanel(closed);
    EXPECT_TRUE(closed.done);
    EXPECT_EQ(closed.result, kPanelCancel);
}

// The scale starts as DPI / 96, so 144 gives 1.5 and 750 × 489 pixels. A wide work area raises a
// smaller scale to 1.15 but leaves 1.5 alone. For 640 × 480 at 480 DPI the fit cuts 5.0 down to
// 1.2032, and 500 × 1.2032 = 601.6 rounds to 602.
TEST(UpdatePanelScale, FitsTheWorkAreaAndTheDisplay) {
    struct Case {
        int width;
        int height;
        double dpi;
        float scale;
        int pixelsWide;
        int pixelsHigh;
    } cases[] = {
        {1280, 1024, 96, 1.0f, 500, 326},
        {2560, 1400, 144, 1.5f, 750, 489},
        {800, 600, 96, 1.0f, 500, 326},     // the fit (about 1.5) is not the limit here
        {1920, 1080, 96, 1.15f, 575, 375},  // a wide work area scales up a little
        {1280, 1024, 40, 1.0f, 500, 326},   // a DPI out of range falls back to 96
        {640, 480, 480, 1.2032f, 602, 392}, // the fit holds it down
        {0, 0, 96, 1.15f, 575, 375},        // unreadable: 1920 × 1080
        {3840, 2160, 600, 1.15f, 575, 375},
    };
    for (const Case& c : cases) {
        const double sources[] = {c.dpi};
        const float scale = panelScale({c.width, c.height, sources});
        EXPECT_NEAR(scale, c.scale, 1e-3) << c.width << "x" << c.height << " @" << c.dpi;
        EXPECT_EQ(panelPixelWidth(scale), c.pixelsWide);
        EXPECT_EQ(panelPixelHeight(scale), c.pixelsHigh);
    }
    // The first usable source counts.
    const double sources[] = {0, 500, 192};
    // 0 and 500 are both out of range and skipped, which leaves 192 / 96 = 2.0.
    EXPECT_FLOAT_EQ(panelScale({2560, 1400, sources}), 2.0f);
}

TEST(UpdatePanelTexts, FollowTheShownState) {
    PanelRecord panel;
    panel.client.pluginName = "NimbraVerb";
    panel.client.installedVersion = "3.6.0";
    panel.client.installedBuild = 20261219;

    // The numbers are states: 6 is up to date, 3 an available update and 5 a staged one. The same
    // record is used throughout, so the published version set for state 3 still holds for state 5.
    panel.shownState = 6;
    PanelTexts texts = panelTexts(panel);
    EXPECT_EQ(texts.accent, 0xff2db987u);
    EXPECT_EQ(texts.headline, "NimbraVerb  •  Up to Date");
    EXPECT_EQ(texts.installedValue, "v3.6.0  (20261219)");
    EXPECT_EQ(texts.manifestValue, "v3.6.0  (20261219)");  // nothing published: the installed build
    EXPECT_EQ(texts.notes.rfind("Your installed binary matches the latest release manifest.", 0), 0u);
    EXPECT_EQ(texts.primaryButton, "VERIFY ALL 15 PLUGINS");

    panel.shownState = 3;  // empty notes still show the fallback text
    panel.client.latestVersion = "3.7.0";
    panel.client.latestBuild = 20270101;
    texts = panelTexts(panel);
    EXPECT_EQ(texts.accent, 0xffeab308u);
    EXPECT_EQ(texts.headline, "NimbraVerb  •  New Update Ready");
    EXPECT_EQ(texts.manifestValue, "v3.7.0  (20270101)");
    EXPECT_EQ(texts.notes.rfind("Your installed binary", 0), 0u);
    EXPECT_EQ(texts.primaryButton, "SYNC & UPDATE ALL 15");

    panel.shownState = 5;
    texts = panelTexts(panel);
    EXPECT_EQ(texts.accent, 0xff44c6f8u);
    EXPECT_EQ(texts.headline, "NimbraVerb  •  Staged for DAW Restart");
    EXPECT_EQ(texts.notes.rfind("Download verified and staged", 0), 0u);
    // Published notes replace the state's own text.
    panel.client.releaseNotes = "Fixed the tail";
    EXPECT_EQ(panelTexts(panel).notes, "Fixed the tail");
}

}  // namespace
