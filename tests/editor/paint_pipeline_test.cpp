// The vector frame's cached layers: the EQ background redrawn once after its flag is set, the
// static drawing's panel background and knobs each when what it shows changes, never otherwise.
#include <gtest/gtest.h>

#include "editor/advanced_input.h"
#include "editor/editor_view.h"
#include "plugin/plugin_instance.h"
#include "tests/editor/counting_canvas.h"

namespace {

// The counting canvas is asked for layers by height alone, so these values must match the sizes
// the painter uses and stay distinct. The six small knobs share one height and therefore one
// count.
constexpr int kStatic = 258;  // layer heights: the panel background,
constexpr int kKnob = 114;    // the six small main knobs,
constexpr int kSpace = 166;   // the Space knob
constexpr int kEq = 740;

// Masks off alpha so that two pixels compare by colour only.
uint32_t rgb(uint32_t argb) { return argb & 0xFFFFFFu; }

class PaintPipeline : public ::testing::Test {
protected:
    // Members are initialised in declaration order, so the image must stay declared before the
    // canvas built on it.
    PaintPipeline()
        : instance(nullptr, nullptr), image(platform::OffscreenImage::create(1180, 740)), canvas(image->canvas()) {}

    // Every paint of a test gets the same instance and resources, which is what lets layers
    // survive from one frame to the next.
    void paint() { editor::paintFrame(instance, resources, canvas); }
    // A running total since the fixture was built, not a count per frame: six small knobs in the
    // first frame plus one redraw reads as 7.
    int redraws(int layer) { return canvas.layerClears[layer]; }

    PluginInstance instance;
    editor::EditorResources resources;
    std::unique_ptr<platform::OffscreenImage> image;
    editor_test::CountingCanvas canvas;
};

TEST_F(PaintPipeline, TheFirstFrameBuildsEveryLayerAndLaterFramesReuseThem) {
    paint();
    EXPECT_EQ(redraws(kStatic), 1);
    EXPECT_EQ(redraws(kKnob), 6);
    EXPECT_EQ(redraws(kSpace), 1);
    EXPECT_EQ(redraws(kEq), 1);
    EXPECT_EQ(instance.needsRepaint.load(), 0);
    EXPECT_EQ(instance.editorCaches.displayLayerDirty, 0);
    // No flag is set between these paints, so a rise in any total below would mean a layer is
    // redrawn without cause.
    for (int i = 0; i < 3; ++i) paint();
    EXPECT_EQ(redraws(kStatic), 1);
    EXPECT_EQ(redraws(kKnob), 6);
    EXPECT_EQ(redraws(kSpace), 1);
    EXPECT_EQ(redraws(kEq), 1);
    EXPECT_EQ(canvas.layersMade, 10) << "panel background, seven knobs, EQ background and EQ overlay";
}

TEST_F(PaintPipeline, AParameterChangeRedrawsItsKnobOnce) {
    paint();
    const uint32_t before = image->pixel(114 + 38, 118);  // the Brightness track at 0°
    instance.engine.setBright(1.0f);
    // The second paint after this request proves that the first one cleared the flag; otherwise
    // the knob total would reach 8.
    instance.requestRepaint();
    paint();
    paint();
    EXPECT_EQ(redraws(kKnob), 7) << "the Brightness knob, once";
    EXPECT_EQ(redraws(kSpace), 1);
    EXPECT_EQ(redraws(kStatic), 1) << "the panel background shows no value";
    EXPECT_EQ(redraws(kEq), 1);
    EXPECT_EQ(instance.needsRepaint.load(), 0);
    EXPECT_NE(rgb(image->pixel(114 + 38, 118)), rgb(before)) << "the value arc now reaches 0°";
}

TEST_F(PaintPipeline, AThemeChangeRedrawsTheEqLayerOnce) {
    paint();
    const uint32_t eclipse = image->pixel(20, 660);
    // The test sets no flag itself, so the press has to mark the affected layers. The assertion
    // stops the test if the press is not taken, as the counts below would then mean nothing.
    ASSERT_TRUE(editor::pressAdvancedControls(instance, 96, 717));  // the theme button
    EXPECT_EQ(instance.browser.theme, 1);
    paint();
    paint();
    EXPECT_EQ(redraws(kEq), 2);
    EXPECT_EQ(redraws(kStatic), 2) << "the panel colours follow the theme too";
    EXPECT_EQ(redraws(kKnob), 6) << "the knobs look the same in every theme";
    EXPECT_NE(rgb(image->pixel(20, 660)), rgb(eclipse));
}

TEST_F(PaintPipeline, WithoutLayersEveryFrameDrawsTheContentDirectlyAndTheFlagsStaySet) {
    canvas.refuseLayers = true;
    paint();
    // Both flags must outlive a frame that cached nothing, or the layers would not be built once
    // the canvas grants them again.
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
    // Paints on the image's own canvas instead of the counting one, so the missing layer is
    // checked through the resources.
    editor::paintFrame(instance, resources, image->canvas());
    EXPECT_EQ(image->pixel(600, 38), 0xFF070A0Fu);
    EXPECT_FALSE(resources.layers.eqLayer) << "no vector layer is made";
    EXPECT_TRUE(resources.backBuffer);
}

TEST_F(PaintPipeline, ACanvasThatCannotDrawVectorFramesGetsTheRasterFrame) {
    canvas.reportNotReady = true;
    paint();
    EXPECT_EQ(image->pixel(600, 38), 0xFF070A0Fu) << "the raster frame, not the vector header band";
    EXPECT_EQ(canvas.layersMade, 0);
    EXPECT_EQ(instance.editorCaches.rasterOnScreen, 1);
}

TEST_F(PaintPipeline, AFailedVectorFrameIsReplacedByTheRasterFrameInTheSamePaint) {
    canvas.reportFailure = true;
    paint();
    EXPECT_EQ(image->pixel(600, 38), 0xFF070A0Fu);
    EXPECT_EQ(instance.editorCaches.rasterOnScreen, 1);
    // The request stays pending although a complete raster frame is visible, so that the vector
    // frame gets another try.
    EXPECT_EQ(instance.needsRepaint.load(), 1) << "the layers are made again";

    canvas.reportFailure = false;
    paint();
    EXPECT_EQ(rgb(image->pixel(600, 38)), 0x080B12u) << "the next paint tries the vector frame again";
    EXPECT_EQ(instance.editorCaches.rasterOnScreen, 0);
}

TEST_F(PaintPipeline, DestroyReleasesTheLayersAndTheNextWindowBuildsThemAgain) {
    paint();
    // No repaint is requested after this, so the missing layers alone must cause the rebuild. The
    // totals double: 10 + 10 layers made, 1 + 1 panel redraws and 6 + 6 knob redraws.
    resources.release();
    EXPECT_FALSE(resources.layers.mainPanel.part.layer);
    EXPECT_FALSE(resources.layers.mainKnobs.knobs[0].part.layer);
    EXPECT_FALSE(resources.layers.eqLayer);
    paint();
    EXPECT_EQ(canvas.layersMade, 20);
    EXPECT_EQ(redraws(kStatic), 2);
    EXPECT_EQ(redraws(kKnob), 12);
}

}  // namespace
