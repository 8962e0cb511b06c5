// The row blend at a constant opacity gives exactly the pixels of pixman's solid-mask OVER.

#include <gtest/gtest.h>

#include <pixman.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/linux/opacity_blend.h"

namespace {

using platform::linux_impl::overAtOpacity;

// A premultiplied pixel: no channel above its alpha.
uint32_t premultiplied(std::mt19937& random) {
    const uint32_t alpha = random() % 256;
    uint32_t pixel = alpha << 24;
    // Each colour channel is drawn from 0 to alpha inclusive: with an alpha of 128 it can be 0 to
    // 128. At alpha 0 the whole pixel is zero.
    for (int shift = 0; shift < 24; shift += 8) pixel |= (alpha == 0 ? 0 : random() % (alpha + 1)) << shift;
    return pixel;
}

// Both rows are taken by value, so pixman blends into a copy and the caller's target stays
// untouched for the blend under test.
std::vector<uint32_t> pixmanOver(std::vector<uint32_t> target, std::vector<uint32_t> source, uint8_t opacity) {
    const int count = static_cast<int>(target.size());
    pixman_image_t* to = pixman_image_create_bits(PIXMAN_a8r8g8b8, count, 1, target.data(), count * 4);
    pixman_image_t* from = pixman_image_create_bits(PIXMAN_a8r8g8b8, count, 1, source.data(), count * 4);
    // Multiplying by 257 widens 8 bits to 16 exactly: 255 becomes 65535 and 77 (0x4D) becomes
    // 19789 (0x4D4D).
    const pixman_color_t colour{0, 0, 0, static_cast<uint16_t>(opacity * 257)};
    pixman_image_t* mask = pixman_image_create_solid_fill(&colour);
    pixman_image_composite32(PIXMAN_OP_OVER, from, mask, to, 0, 0, 0, 0, 0, 0, count, 1);
    pixman_image_unref(mask);
    pixman_image_unref(from);
    pixman_image_unref(to);
    return target;
}

TEST(OpacityBlend, MatchesPixmansSolidMaskOver) {
    // The seed differs from run to run and is printed on a mismatch, so a failing row can be
    // generated again.
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    for (const int count : {1, 7, 8, 9, 64, 301}) {
        for (const int opacity : {1, 77, 128, 200, 254, 255}) {
            std::vector<uint32_t> target(static_cast<size_t>(count));
            std::vector<uint32_t> source(static_cast<size_t>(count));
            for (uint32_t& p : target) p = premultiplied(random);
            for (uint32_t& p : source) p = premultiplied(random);
            // Runs of transparent and of opaque source pixels, as a layer's tiles have them.
            for (int i = 0; i < count / 3; ++i) source[static_cast<size_t>(i)] = 0;
            // For 64 pixels, 0 to 20 are transparent, 21 to 31 opaque and the rest random. Raising
            // alpha to 255 keeps a pixel premultiplied.
            for (int i = count / 3; i < count / 2; ++i) source[static_cast<size_t>(i)] |= 0xFF000000u;

            // This must come first, because overAtOpacity overwrites target in place.
            const std::vector<uint32_t> expected = pixmanOver(target, source, static_cast<uint8_t>(opacity));
            overAtOpacity(target.data(), source.data(), count, static_cast<uint8_t>(opacity));
            EXPECT_EQ(target, expected) << count << " pixels at " << opacity << ", seed " << seed;
        }
    }
}

}  // namespace
