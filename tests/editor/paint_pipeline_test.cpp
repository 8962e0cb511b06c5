// The vector frame's two cached layers: redrawn once after their flag is set, never otherwise.
#include <gtest/gtest.h>

#include "editor/advanced_input.h"
#include "editor/editor_view.h"
#include "plugin/plugin_instance.h"
#include "tests/editor/counting_canvas.h"

namespace {

constexpr int kStatic = 258;  // layer heights
constexpr int kEq = 740;

uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

class PaintPipeline : public ::testing::Test {
protected:
    PaintPipeline()
        : instance(nullptr, nullptr), image(platform::OffscreenImage::create(1180, 740)), canvas(image->canvas()) {}

    void paint() { editor::paintFrame(instance, resources, canvas); }
    int redraws(int layer) { return canvas.layerClears[layer]; }

    PluginInstance instance;
    editor::EditorResources resources;
    std::unique_ptr<platform::OffscreenImage> image;
    editor_test::CountingCanvas canvas;
};

TEST_F(PaintPipeline, TheFirstFrameBuildsBothLayersAndLaterFramesReuseThem) {
    paint();
    EXPECT_EQ(redraws(kStatic), 1);
    EXPECT_EQ(redraws(kEq), 1);
    EXPECT_EQ(instance.needsRepaint.load(), 0);
    EXPECT_EQ(instance.editorCaches.displayLayerDirty, 0);
    for (int i = 0; i < 3; ++i) paint();
    EXPECT_EQ(redraws(kStatic), 1);
    EXPECT_EQ(redraws(kEq), 1);
    EXPECT_EQ(canvas.layersMade, 3) << "static, EQ background and EQ overlay";
}

TEST_F(PaintPipeline, AParameterChangeRedrawsTheStaticLayerOnce) {
    paint();
    const uint32_t before = image->pixel(114 + 38, 118);  // the Brightness track at 0°
    instance.engine.setBright(1.0f);
    instance.requestRepaint();
    paint();
    paint();
    EXPECT_EQ(redraws(kStatic), 2);
    EXPECT_EQ(redraws(kEq), 1);
    EXPECT_NE(rgb(image->pixel(114 + 38, 118)), rgb(before)) << "the value arc now reaches 0°";
}

TEST_F(PaintPipeline, AThemeChangeRedrawsTheEqLayerOnce) {
    paint();
    const uint32_t eclipse = image->pixel(20, 660);
    ASSERT_TRUE(editor::pressAdvancedControls(instance, 96, 717));  // the theme button
    EXPECT_EQ(instance.browser.theme, 1);
    paint();
    paint();
    EXPECT_EQ(redraws(kEq), 2);
    EXPECT_EQ(redraws(kStatic), 2) << "the panel colours follow the theme too";
    EXPECT_NE(rgb(image->pixel(20, 660)), rgb(eclipse));
}

TEST_F(PaintPipeline, WithoutLayersEveryFrameDrawsTheContentDirectlyAndTheFlagsStaySet) {
    canvas.refuseLayers = true;
    paint();
    EXPECT_EQ(instance.needsRepaint.load(), 1);
    EXPECT_EQ(instance.editorCaches.displayLayerDirty, 1);
    EXPECT_EQ(rgb(image->pixel(600, 38)), 0x080B12u) << "header band drawn straight into the frame";

    canvas.refuseLayers = false;
    paint();
    EXPECT_EQ(instance.needsRepaint.load(), 0);
    EXPECT_EQ(rgb(image->pixel(600, 38)), 0x080B12u);
}

TEST_F(PaintPipeline, TheRasterFrameShowsTheWindowBackground) {
    instance.editorCaches.rasterForced = 1;
    paint();
    EXPECT_EQ(image->pixel(600, 38), 0xFF070A0Fu);
    EXPECT_EQ(canvas.layersMade, 0);
}

TEST_F(PaintPipeline, DestroyReleasesTheLayersAndTheNextWindowBuildsThemAgain) {
    paint();
    resources.release();
    EXPECT_FALSE(resources.layers.staticLayer);
    EXPECT_FALSE(resources.layers.eqLayer);
    paint();
    EXPECT_EQ(canvas.layersMade, 6);
    EXPECT_EQ(redraws(kStatic), 2);
}

}  // namespace
