// The LCD state as a view sees it: every setter changes the picture that a view
// compares, a write of the value already shown leaves it equal, and so does a frame
// that shows what is shown.
#include <gtest/gtest.h>

#include <functional>

#include "tests/support/CoreFixture.h"

using namespace valdrin;
using namespace valdrin::test;

// A setter on a fresh state must change it, and a second identical call must leave it as the first
// call did. A view that compares states then sees exactly one change per distinct write.
TEST(LcdState, EverySetterChangesThePictureAndARepeatLeavesItEqual)
{
    struct Case {
        const char* name;
        std::function<void(LcdState&)> set;
    };
    // The default picture shows LcdD0 and LcdFH, sets the bar to 20 with a maximum of 40, and has
    // oltext and connected off. Each case moves one of these away from its default.
    const Case cases[] = {
        {"show", [](LcdState& s) { s.show(Lcd::LcdV); }},
        {"hide", [](LcdState& s) { s.hide(Lcd::LcdD0); }},
        {"show off", [](LcdState& s) { s.show(Lcd::LcdFH, false); }},
        {"setCaption", [](LcdState& s) { s.setCaption(Digit::LcdDb, '7'); }},
        {"setCaption empty", [](LcdState& s) { s.setCaption(Digit::LcdD0, '\0'); }},
        {"setCaptions", [](LcdState& s) { s.setCaptions({'0', '1', '2', '3', '4'}); }},
        {"setBar", [](LcdState& s) { s.setBar(7); }},
        {"setBar clamped", [](LcdState& s) { s.setBar(400); }},
        {"setBarMax", [](LcdState& s) { s.setBarMax(20); }},
        {"setBarMax keeps the bar in range", [](LcdState& s) { s.setBarMax(10); }},
        {"setOltext", [](LcdState& s) { s.setOltext(true); }},
        {"setConnected", [](LcdState& s) { s.setConnected(true); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LcdState s;
        const LcdState before = s;
        c.set(s);
        EXPECT_NE(s, before);
        const LcdState once = s;
        c.set(s);
        EXPECT_EQ(s, once);
    }

    // A maximum of 10 pulls the default bar of 20 down to 10, and setBar(-3) clamps up to 0.
    LcdState s;
    s.setBarMax(10);
    EXPECT_EQ(s.PBar2Position, 10);
    s.setBar(-3);
    EXPECT_EQ(s.PBar2Position, 0);

    // Writes of the values already shown.
    s = LcdState{};
    // These writes repeat the default picture: LcdD0 shown, LcdV hidden, captions "39999", bar 20
    // of 40, alarm text and link off. The state must equal a default one afterwards.
    s.show(Lcd::LcdD0);
    s.hide(Lcd::LcdV);
    s.setCaptions({'3', '9', '9', '9', '9'});
    s.setBar(20);
    s.setBarMax(40);
    s.setOltext(false);
    s.setConnected(false);
    EXPECT_EQ(s, LcdState{});
}

// Per link, a first frame must change the picture from the start state, the same frame again must
// leave it equal, and a different frame must change it again.
TEST(LcdState, AFrameChangesThePictureAndAnIdenticalFrameLeavesItEqual)
{
    struct Case {
        const char* name;
        std::function<void(CoreFixture&)> first, other;
    };
    const Case cases[] = {
        {"Zentor", [](CoreFixture& f) { f.zentor({"123451121"}); }, [](CoreFixture& f) { f.zentor({"123451125"}); }},
        {"Zentor over USB", [](CoreFixture& f) { f.usbFrame(encodeLineFrame("123451121")); },
         [](CoreFixture& f) { f.zentor({"004703400"}); }},
        {"Teskar", [](CoreFixture& f) { f.teskar({TeskarFrame().digits("1234").nibbles()}); },
         [](CoreFixture& f) { f.teskar({TeskarFrame().digits("1235").nibbles()}); }},
        {"Brevast", [](CoreFixture& f) { f.brevast({"11234B00A"}); }, [](CoreFixture& f) { f.brevast({"312343404"}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CoreFixture f;
        const LcdState start = f.core.lcd();
        c.first(f);
        // With no error and at least one decode, the change from the start picture comes from a
        // good frame.
        ASSERT_EQ(f.core.frameErrors(), 0u);
        ASSERT_GT(f.core.framesDecoded(), 0u);
        const LcdState once = f.core.lcd();
        EXPECT_NE(once, start);

        const uint64_t frames = f.core.framesDecoded();
        c.first(f);
        // The repeat must have been decoded, so an equal picture cannot come from a dropped frame.
        ASSERT_GT(f.core.framesDecoded(), frames);
        EXPECT_EQ(f.core.lcd(), once);

        // The Zentor-over-USB case's other frame arrives on the serial path, so that path must
        // also change a picture set from USB.
        c.other(f);
        EXPECT_NE(f.core.lcd(), once);
    }
}

TEST(LcdState, TheWatchdogAndAFailedFrameChangeThePicture)
{
    CoreFixture f;
    f.zentor({"123451121"});
    LcdState shown = f.core.lcd();

    // Two quiet ticks change nothing; the third puts the link picture out.
    f.core.ConTimerTimer();
    f.core.ConTimerTimer();
    EXPECT_EQ(f.core.lcd(), shown);
    f.core.ConTimerTimer();
    EXPECT_TRUE(f.core.lcd().CONokN);
    EXPECT_NE(f.core.lcd(), shown);
    shown = f.core.lcd();
    for (int i = 0; i < 3; ++i)
        f.core.ConTimerTimer();
    EXPECT_EQ(f.core.lcd(), shown);

    // A frame that fails after it set its digits still shows them.
    f.zentor({"98765B121"});
    ASSERT_EQ(f.core.frameErrors(), 1u);
    EXPECT_EQ(f.digits(), "98765");
    EXPECT_NE(f.core.lcd(), shown);
}
