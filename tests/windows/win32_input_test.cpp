// The Windows editor window's input translation: the same message set and rules as on X11.

#include <gtest/gtest.h>

#include "platform/windows/win32_input.h"

namespace {

using platform::WindowMessageKind;
using platform::windows_impl::InputTranslator;
using platform::windows_impl::RawInput;
using platform::windows_impl::TranslatedInput;

RawInput press(DWORD time, int x, int y) { return RawInput{WM_LBUTTONDOWN, MK_LBUTTON, x, y, time, false}; }

// The first press is at 1000 ms and x = 100. A second one 400 ms later and 4 pixels away makes a
// double-click; 501 ms or 5 pixels makes a plain press, even when the system sent
// WM_LBUTTONDBLCLK. So time and distance decide, not which of the two messages arrives.
TEST(Win32Input, DoubleClicksFollowTheirOwnTimeAndDistanceRule) {
    struct Case {
        const char* what;
        DWORD secondTime;
        int secondX;
        UINT secondMessage;
        WindowMessageKind expected;
    };
    const Case cases[] = {
        {"quick and close", 1400, 104, WM_LBUTTONDBLCLK, WindowMessageKind::doubleClick},
        {"the system's own double-click message counts as a press", 1400, 104, WM_LBUTTONDOWN,
         WindowMessageKind::doubleClick},
        {"501 ms later", 1501, 100, WM_LBUTTONDBLCLK, WindowMessageKind::mouseDown},
        {"5 pixels away", 1400, 105, WM_LBUTTONDBLCLK, WindowMessageKind::mouseDown},
    };
    for (const Case& c : cases) {
        // A new translator for each case, because it remembers the last press and would otherwise
        // pair it with the next case's first one.
        InputTranslator translator;
        ASSERT_EQ(translator.translate(press(1000, 100, 50)).messages[0].kind, WindowMessageKind::mouseDown);
        RawInput second = press(c.secondTime, c.secondX, 50);
        second.message = c.secondMessage;
        const TranslatedInput out = translator.translate(second);
        ASSERT_EQ(out.count, 1u) << c.what;
        EXPECT_EQ(out.messages[0].kind, c.expected) << c.what;
    }
    // The press after a double-click starts afresh, also across the 32-bit clock's wrap.
    InputTranslator translator;
    // In unsigned 32-bit arithmetic 0x00000010 - 0xFFFFFF00 is 0x110, or 272 ms, so the two
    // presses still pair up. The third comes just 16 ms later but is a plain press: a double-click
    // uses up both of its presses.
    translator.translate(press(0xFFFFFF00u, 10, 10));
    EXPECT_EQ(translator.translate(press(0x00000010u, 10, 10)).messages[0].kind, WindowMessageKind::doubleClick);
    EXPECT_EQ(translator.translate(press(0x00000020u, 10, 10)).messages[0].kind, WindowMessageKind::mouseDown);
}

TEST(Win32Input, FineWheelStepsAddUpToWholeNotches) {
    InputTranslator translator;
    const auto wheel = [&](int delta) {
        // The high word of the parameter holds the distance and the low word the keys. The cast to
        // WORD keeps a negative distance in two's complement: -360 becomes 0xFE98.
        return translator.translate(RawInput{WM_MOUSEWHEEL, MAKEWPARAM(MK_SHIFT, static_cast<WORD>(delta)), 5, 6, 0, true});
    };
    // 60 is half a notch of 120: it is remembered, not reported, and the next 60 completes the
    // notch.
    EXPECT_EQ(wheel(60).count, 0u);
    const TranslatedInput notch = wheel(60);
    ASSERT_EQ(notch.count, 1u);
    EXPECT_EQ(notch.messages[0].kind, WindowMessageKind::wheel);
    EXPECT_EQ(notch.messages[0].wheelDelta, 120);
    EXPECT_EQ(notch.messages[0].x, 5);
    EXPECT_TRUE(notch.messages[0].shift);
    const TranslatedInput fast = wheel(-360);
    // The earlier halves were used up, so -360 splits into exactly three messages of -120 each.
    ASSERT_EQ(fast.count, 3u);
    EXPECT_EQ(fast.messages[2].wheelDelta, -120);
}

TEST(Win32Input, TypedUtf16BecomesUtf32Characters) {
    InputTranslator translator;
    const auto type = [&](wchar_t unit) { return translator.translate(RawInput{WM_CHAR, unit, 0, 0, 0, false}); };
    EXPECT_EQ(type(L'7').messages[0].ch, U'7');
    EXPECT_EQ(type(0xD83C).count, 0u) << "the high half waits for its partner";
    // The halves combine as 0x10000 + (0x3C << 10) + 0x3B5 = 0x1F3B5, sent as one character.
    const TranslatedInput pair = type(0xDFB5);
    ASSERT_EQ(pair.count, 1u);
    EXPECT_EQ(pair.messages[0].ch, U'\U0001F3B5');
    // The pair above has used up the stored high half, so the same low half now has no partner.
    EXPECT_EQ(type(0xDFB5).count, 0u) << "a lone low half types nothing";
    EXPECT_EQ(type(0x7F).count, 0u) << "Ctrl+Backspace's DEL, as on X11";
}

TEST(Win32Input, KeysCarryTheirVirtualKeyAndSystemKeysStillReachTheHost) {
    InputTranslator translator;
    const TranslatedInput down = translator.translate(RawInput{WM_KEYDOWN, VK_RETURN, 0, 0, 0, true});
    ASSERT_EQ(down.count, 1u);
    EXPECT_EQ(down.messages[0].kind, WindowMessageKind::keyDown);
    EXPECT_EQ(down.messages[0].key, 0x0D);
    EXPECT_TRUE(down.handled);
    // A system key such as Alt+F4 still yields a message with its key, but it is not marked as
    // handled.
    const TranslatedInput alt = translator.translate(RawInput{WM_SYSKEYDOWN, VK_F4, 0, 0, 0, false});
    EXPECT_EQ(alt.messages[0].key, VK_F4);
    EXPECT_FALSE(alt.handled);
    EXPECT_EQ(translator.translate(RawInput{WM_KEYUP, 'A', 0, 0, 0, false}).messages[0].kind, WindowMessageKind::keyUp);
    // The right button is number 3, as X11 counts them.
    EXPECT_EQ(translator.translate(RawInput{WM_RBUTTONDOWN, 0, 3, 4, 0, false}).messages[0].button, 3);
}

}  // namespace
