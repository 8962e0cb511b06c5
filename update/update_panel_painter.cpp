/*
 * Draws the update panel in one pass, with coordinates fixed on the 500 × 326 canvas that a
 * transform turns into pixels. PanelFonts::make builds the fonts beforehand; paintUpdatePanel
 * takes them with the record, asks panelTexts for the wording and the accent, and draws back to
 * front, so a later shape covers an earlier one. The record is only read here, so its hover, scale
 * and shown state must be up to date before the call.
 */
#include "update/update_panel_painter.h"

#include "platform/font_families.h"

namespace NimbraUpdateShield {

namespace {

using platform::RasterBrush;
using platform::RasterPen;
using platform::RasterRectF;
using platform::RasterStringFormat;

constexpr uint32_t kWhite = 0xffecf0f5;
constexpr uint32_t kLightGrey = 0xffb0bcca;
constexpr uint32_t kGrey = 0xff7e8a98;
constexpr uint32_t kCardFill = 0xff0d1118;
constexpr uint32_t kCardPen = 0xff222b3a;

// One button style in two states. button() swaps only these colours on hover, so the label and the
// geometry stay put.
struct ButtonLook {
    uint32_t fill;
    uint32_t fillHovered;
    uint32_t border;
    uint32_t borderHovered;
};
constexpr ButtonLook kPrimary{0xff102c24, 0xff163e34, 0xff2db987, 0xff44dca0};
constexpr ButtonLook kSecondary{0xff12171f, 0xff1c2430, 0xff2a3444, 0xff44c6f8};

constexpr RasterStringFormat kLeftMiddle{platform::kStringAlignmentNear, platform::kStringAlignmentCenter, 0};
constexpr RasterStringFormat kCentred{platform::kStringAlignmentCenter, platform::kStringAlignmentCenter, 0};
constexpr RasterStringFormat kLeftTop{platform::kStringAlignmentNear, platform::kStringAlignmentNear, 0};

// The first installed family of a list (fontconfig answers any name with some font).
template <size_t N>
std::string firstInstalled(const std::array<std::string_view, N>& families) {
    // List order is preference: the first hit wins and later names are not asked about.
    for (std::string_view family : families)
        if (platform::fontFamilyExists(family)) return std::string(family);
    // With none installed the first name is still returned, so make() has a name to try. The list
    // needs at least one entry for front() to be valid.
    return std::string(families.front());
}

// The size is in canvas units, since the world transform scales text along with the shapes. A null
// font is not handled here but caught by PanelFonts::complete().
std::unique_ptr<platform::RasterFont> font(const std::string& family, float sizePx, int32_t style) {
    return platform::makeFont(family, sizePx, style, platform::kUnitPixel).font;
}

void text(platform::RasterContext& g, const std::string& utf8, const platform::RasterFont& f, RasterRectF rect,
          const RasterStringFormat& format, uint32_t colour) {
    g.drawString(utf8, f, rect, &format, RasterBrush::solid(colour));
}

void card(platform::RasterContext& g, RasterRectF rect) {
    g.fillRectangle(RasterBrush::solid(kCardFill), rect);
    g.drawRectangle(RasterPen{kCardPen, 1.0f}, rect);
}

// The order matters: filling after the border would hide the inner half of its line, and filling
// after the label would hide the text.
void button(platform::RasterContext& g, const PanelFonts& fonts, RasterRectF rect, const std::string& label,
            const ButtonLook& look, bool hovered) {
    g.fillRectangle(RasterBrush::solid(hovered ? look.fillHovered : look.fill), rect);
    g.drawRectangle(RasterPen{hovered ? look.borderHovered : look.border, 1.2f}, rect);
    text(g, label, *fonts.button, rect, kCentred, kWhite);
}

}  // namespace

PanelFonts PanelFonts::make() {
    const std::string sans = "Segoe UI";
    const std::string mono = firstInstalled(platform::kMonospaceFamilies);
    PanelFonts fonts;
    fonts.title = font(sans, 12.5f, platform::kFontStyleBold);
    fonts.headline = font(sans, 15.0f, platform::kFontStyleBold);
    fonts.caption = font(sans, 9.5f, platform::kFontStyleBold);
    fonts.mono = font(mono, 12.5f, platform::kFontStyleBold);
    fonts.body = font(sans, 11.5f, platform::kFontStyleRegular);
    fonts.button = font(sans, 11.0f, platform::kFontStyleBold);
    return fonts;
}

void paintUpdatePanel(platform::RasterContext& g, const PanelRecord& panel, const PanelFonts& fonts) {
    // text() gets its fonts by dereferencing these pointers, so one missing font skips the whole
    // panel and leaves the context untouched.
    if (!fonts.complete()) return;
    const PanelTexts texts = panelTexts(panel);
    // Starting from a reset transform keeps the result independent of what the context held
    // before. At scale 1.5 the close box at x 464 then lands on pixel 696.
    g.resetWorldTransform();
    g.scaleTransform(panel.scale, panel.scale);
    g.setSmoothingMode(platform::kSmoothingModeAntiAlias);
    g.setTextRenderingHint(platform::kTextHintClearTypeGridFit);

    g.fillRectangle(RasterBrush::solid(0xff080a0f), RasterRectF{0, 0, 500, 326});
    // The line is centred on its path, so the 0.75 inset keeps all of its 1.5 width on the canvas:
    // the right edge ends at 0.75 + 498.5 + 0.75 = 500.
    g.drawRectangle(RasterPen{0xff2a3444, 1.5f}, RasterRectF{0.75f, 0.75f, 498.5f, 324.5f});
    g.fillRectangle(RasterBrush::solid(0xff10141b), RasterRectF{1, 1, 498, 44});
    g.drawLine(RasterPen{0xff202834, 1.0f}, 1, 45, 499, 45);
    g.fillEllipse(RasterBrush::solid(texts.accent), RasterRectF{18, 17, 10, 10});
    text(g, "NIMBRA AUDIO SUITE // UPDATE CONTROL", *fonts.title, {36, 10, 410, 26}, kLeftMiddle, kWhite);
    g.fillRectangle(RasterBrush::solid(panel.hover == 3 ? 0xff3c191e : 0xff161b24), RasterRectF{464, 11, 24, 22});
    text(g, "✕", *fonts.button, {464, 11, 24, 22}, kCentred, kLightGrey);

    text(g, texts.headline, *fonts.headline, {20, 56, 460, 24}, kLeftMiddle, texts.accent);
    card(g, {20, 88, 224, 48});
    text(g, "INSTALLED BUILD", *fonts.caption, {30, 94, 200, 14}, kLeftTop, kGrey);
    text(g, texts.installedValue, *fonts.mono, {30, 110, 204, 20}, kLeftTop, kWhite);
    card(g, {256, 88, 224, 48});
    text(g, "LIVE MANIFEST", *fonts.caption, {266, 94, 200, 14}, kLeftTop, kGrey);
    text(g, texts.manifestValue, *fonts.mono, {266, 110, 204, 20}, kLeftTop, texts.accent);

    g.fillRectangle(RasterBrush::solid(0xff06080c), RasterRectF{20, 148, 460, 108});
    g.drawRectangle(RasterPen{kCardPen, 1.0f}, RasterRectF{20, 148, 460, 108});
    // Inset by 10 at the sides and 8 above and below the notes box: 460 - 20 = 440 wide, 108 - 16
    // = 92 high.
    text(g, texts.notes, *fonts.body, {30, 156, 440, 92}, kLeftTop, kLightGrey);

    // Hover 0 to 2 runs from left to right, and -1 matches no button. These rectangles are plain
    // numbers, so moving one means keeping panelHoverAt in step, or the highlight and the press no
    // longer fit the drawing.
    button(g, fonts, {20, 270, 212, 36}, texts.primaryButton, kPrimary, panel.hover == 0);
    button(g, fonts, {244, 270, 136, 36}, "RELEASE PORTAL", kSecondary, panel.hover == 1);
    button(g, fonts, {392, 270, 88, 36}, "CLOSE", kSecondary, panel.hover == 2);
}

}  // namespace NimbraUpdateShield
